// Fuzz target: any bytes as the rating site's template. The first byte says what the rest is:
// CSV text, a whole XLSX file, or a sheet's XML (and after a zero byte the shared strings' XML),
// which is packed here into a workbook so that the XML reader is reached without forged checksums.
// Reading must not crash or hang; a template read lists each team once, named, without blanks
// around its fields.
#include "RatingTemplate.h"

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <tuple>
#include <zip.h>

namespace {

// ---- A zip archive written into memory.

struct Buffer {
    QByteArray bytes;
    qint64 pos = 0;
};

voidpf ZCALLBACK bufOpen(voidpf opaque, const void*, int) {
    return opaque;
}
uLong ZCALLBACK bufRead(voidpf, voidpf stream, void* out, uLong size) {
    auto* b = static_cast<Buffer*>(stream);
    const qint64 n = std::min<qint64>(qint64(size), b->bytes.size() - b->pos);
    if (n <= 0)
        return 0;
    std::memcpy(out, b->bytes.constData() + b->pos, std::size_t(n));
    b->pos += n;
    return uLong(n);
}
uLong ZCALLBACK bufWrite(voidpf, voidpf stream, const void* in, uLong size) {
    auto* b = static_cast<Buffer*>(stream);
    if (b->pos + qint64(size) > b->bytes.size())
        b->bytes.resize(b->pos + qint64(size));
    std::memcpy(b->bytes.data() + b->pos, in, size);
    b->pos += qint64(size);
    return size;
}
ZPOS64_T ZCALLBACK bufTell(voidpf, voidpf stream) {
    return ZPOS64_T(static_cast<Buffer*>(stream)->pos);
}
long ZCALLBACK bufSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* b = static_cast<Buffer*>(stream);
    const qint64 base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? b->pos
                        : origin == ZLIB_FILEFUNC_SEEK_END ? b->bytes.size()
                                                           : 0;
    const qint64 to = base + qint64(offset);
    if (to < 0 || to > b->bytes.size())
        return -1;
    b->pos = to;
    return 0;
}
int ZCALLBACK bufClose(voidpf, voidpf) {
    return 0;
}
int ZCALLBACK bufError(voidpf, voidpf) {
    return 0;
}

void addEntry(zipFile z, const char* name, QByteArrayView data) {
    zip_fileinfo info{};
    // Stored, not compressed: the fuzzer's time goes to the reader.
    if (zipOpenNewFileInZip64(z, name, &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1) != ZIP_OK)
        std::abort();
    if (zipWriteInFileInZip(z, data.data(), unsigned(data.size())) != ZIP_OK)
        std::abort();
    zipCloseFileInZip(z);
}

// A workbook of one sheet "Worksheet" with `sheet` as its XML and, when given, shared strings.
QByteArray workbook(QByteArrayView sheet, QByteArrayView strings, bool withStrings) {
    Buffer buffer;
    zlib_filefunc64_def io{};
    io.zopen64_file = bufOpen;
    io.zread_file = bufRead;
    io.zwrite_file = bufWrite;
    io.ztell64_file = bufTell;
    io.zseek64_file = bufSeek;
    io.zclose_file = bufClose;
    io.zerror_file = bufError;
    io.opaque = &buffer;
    zipFile z = zipOpen2_64("fuzz.xlsx", APPEND_STATUS_CREATE, nullptr, &io);
    if (!z)
        std::abort();
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    addEntry(z, "xl/workbook.xml",
             "<?xml version=\"1.0\"?><workbook xmlns:r=\"" + rel +
                 "\"><sheets><sheet name=\"Worksheet\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                 "</workbook>");
    addEntry(z, "xl/_rels/workbook.xml.rels",
             "<?xml version=\"1.0\"?><Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                 "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
                 "Type=\"" +
                 rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
    addEntry(z, "xl/worksheets/sheet1.xml", sheet);
    if (withStrings)
        addEntry(z, "xl/sharedStrings.xml", strings);
    if (zipClose(z, nullptr) != ZIP_OK)
        std::abort();
    return buffer.bytes;
}

void check(const RatingTemplate& t) {
    std::set<std::tuple<QString, QString, QString>> seen;
    for (const RatingRow& r : t.Rows) {
        if (r.Name.isEmpty() || r.Name != r.Name.trimmed() || r.Id != r.Id.trimmed() ||
            r.City != r.City.trimmed())
            std::abort();
        if (!seen.insert({r.Id, r.Name, r.City}).second)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1,
                               static_cast<qsizetype>(size - 1));
    try {
        switch (data[0] % 3) {
        case 0:
            check(ReadCsvTemplate(bytes));
            return 0;
        case 1:
            check(ReadXlsxTemplate(bytes));
            return 0;
        default: {
            const qsizetype zero = bytes.indexOf('\0');
            const QByteArray book = zero < 0
                                        ? workbook(bytes, {}, false)
                                        : workbook(bytes.first(zero), bytes.sliced(zero + 1), true);
            try {
                check(ReadXlsxTemplate(book));
            } catch (const ETemplate&) {
            }
            (void)ReadXlsxCells(book);
            return 0;
        }
        }
    } catch (const ETemplate&) {
        return 0; // refused with a message: as good as read
    }
}
