// Reading the rating site's template: the XLSX through minizip and Qt's XML stream reader, the CSV
// by a small RFC 4180 reader; both end in the same search for the header row.
#include "RatingTemplate.h"

#include "CodePage.h"
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>
#include <cstring>
#include <set>
#include <tuple>
#include <unzip.h>

namespace {

namespace Limits = RatingTemplateLimits;

const QString kNotXlsx =
    QStringLiteral("Файл шаблона повреждён или не является книгой Excel (.xlsx)");

// ---- The zip archive, read from memory so that no path goes through the C library.

struct MemoryFile {
    QByteArrayView bytes;
    qint64 pos = 0;
};

voidpf ZCALLBACK memOpen(voidpf opaque, const void*, int) {
    static_cast<MemoryFile*>(opaque)->pos = 0;
    return opaque;
}
uLong ZCALLBACK memRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* f = static_cast<MemoryFile*>(stream);
    const qint64 n = std::min<qint64>(qint64(size), f->bytes.size() - f->pos);
    if (n <= 0)
        return 0;
    std::memcpy(buf, f->bytes.data() + f->pos, std::size_t(n));
    f->pos += n;
    return uLong(n);
}
uLong ZCALLBACK memWrite(voidpf, voidpf, const void*, uLong) {
    return 0;
}
ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream) {
    return ZPOS64_T(static_cast<MemoryFile*>(stream)->pos);
}
long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* f = static_cast<MemoryFile*>(stream);
    qint64 base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = f->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = f->bytes.size();
    if (offset > ZPOS64_T(f->bytes.size()) + ZPOS64_T(base))
        return -1;
    const qint64 to = base + qint64(offset);
    if (to < 0 || to > f->bytes.size())
        return -1;
    f->pos = to;
    return 0;
}
int ZCALLBACK memClose(voidpf, voidpf) {
    return 0;
}
int ZCALLBACK memError(voidpf, voidpf) {
    return 0;
}

class Zip {
public:
    explicit Zip(QByteArrayView bytes) : file_{bytes, 0} {
        zlib_filefunc64_def io{};
        io.zopen64_file = memOpen;
        io.zread_file = memRead;
        io.zwrite_file = memWrite;
        io.ztell64_file = memTell;
        io.zseek64_file = memSeek;
        io.zclose_file = memClose;
        io.zerror_file = memError;
        io.opaque = &file_;
        zip_ = unzOpen2_64("template", &io);
        if (!zip_)
            throw ETemplate(kNotXlsx);
    }
    ~Zip() { unzClose(zip_); }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    bool Has(const QString& name) {
        return unzLocateFile(zip_, name.toUtf8().constData(), 2) == UNZ_OK;
    }

    // The entry inflated; everything inflated from this archive together stays under the limit,
    // whatever sizes its headers claim.
    QByteArray Read(const QString& name) {
        if (!Has(name) || unzOpenCurrentFile(zip_) != UNZ_OK)
            throw ETemplate(kNotXlsx);
        QByteArray out;
        char chunk[65536];
        for (;;) {
            const int n = unzReadCurrentFile(zip_, chunk, sizeof chunk);
            if (n < 0) {
                unzCloseCurrentFile(zip_);
                throw ETemplate(kNotXlsx);
            }
            if (n == 0)
                break;
            inflated_ += n;
            if (inflated_ > Limits::MaxInflatedBytes) {
                unzCloseCurrentFile(zip_);
                throw ETemplate(QStringLiteral("Шаблон распаковывается больше чем в %1 МБ: такой "
                                               "файл не может быть шаблоном, он не прочитан")
                                    .arg(Limits::MaxInflatedBytes / (1024 * 1024)));
            }
            out.append(chunk, n);
        }
        if (unzCloseCurrentFile(zip_) != UNZ_OK) // a CRC that does not match
            throw ETemplate(kNotXlsx);
        return out;
    }

private:
    MemoryFile file_;
    unzFile zip_ = nullptr;
    qint64 inflated_ = 0;
};

// ---- The workbook's XML parts.

// Every part goes through here: a document type declaration (the only way to define entities)
// is refused before anything in it is expanded.
class Xml {
public:
    explicit Xml(const QByteArray& bytes) : r_(bytes) {}
    bool Next() {
        for (;;) {
            const QXmlStreamReader::TokenType t = r_.readNext();
            if (t == QXmlStreamReader::DTD)
                throw ETemplate(QStringLiteral("В шаблоне есть объявление типа документа "
                                               "(DTD) с сущностями XML: такой файл не читается"));
            if (t == QXmlStreamReader::Invalid)
                throw ETemplate(kNotXlsx);
            if (t == QXmlStreamReader::EndDocument)
                return false;
            return true;
        }
    }
    bool Start(QStringView name) const { return r_.isStartElement() && r_.name() == name; }
    bool End(QStringView name) const { return r_.isEndElement() && r_.name() == name; }
    QString Attr(QStringView name) const {
        for (const QXmlStreamAttribute& a : r_.attributes())
            if (a.name() == name)
                return a.value().toString();
        return {};
    }
    QXmlStreamReader& Reader() { return r_; }

private:
    QXmlStreamReader r_;
};

// The text of a string item (<si> or <is>): its <t> runs, phonetic hints left out.
QString stringItem(Xml& x, QStringView end) {
    QString text;
    int phonetic = 0;
    while (x.Next() && !x.End(end)) {
        if (x.Start(u"rPh"))
            ++phonetic;
        else if (x.End(u"rPh"))
            --phonetic;
        else if (x.Start(u"t") && phonetic == 0)
            text += x.Reader().readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return text;
}

std::vector<QString> sharedStrings(const QByteArray& part) {
    std::vector<QString> strings;
    Xml x(part);
    while (x.Next()) {
        if (!x.Start(u"si"))
            continue;
        if (qsizetype(strings.size()) >= Limits::MaxStrings)
            throw ETemplate(QStringLiteral("В шаблоне больше %1 строк текста: такой файл не "
                                           "может быть шаблоном, он не прочитан")
                                .arg(Limits::MaxStrings));
        strings.push_back(stringItem(x, u"si"));
    }
    return strings;
}

// "AB12" -> 28 (from 1); 0 when there are no letters or too many.
int columnOf(QStringView ref) {
    int col = 0;
    for (const QChar c : ref) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            col = col * 26 + (u - 'A' + 1);
        else if (u >= 'a' && u <= 'z')
            col = col * 26 + (u - 'a' + 1);
        else
            break;
        if (col > 16384)
            return 0;
    }
    return col;
}

// A number cell as it reads: whole numbers without a fraction or exponent (IDs are stored as
// 12345 or 1.2345E4 alike), anything else as stored.
QString numberText(const QString& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return v;
}

QString resolveTarget(const QString& target) {
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

struct Part {
    QString sheet;
    QString strings;
};

Part findParts(Zip& zip, const QString& wanted) {
    QString firstId;
    QString wantedId;
    {
        Xml x(zip.Read(QStringLiteral("xl/workbook.xml")));
        while (x.Next()) {
            if (!x.Start(u"sheet"))
                continue;
            const QString id = x.Attr(u"id");
            if (firstId.isEmpty())
                firstId = id;
            if (wantedId.isEmpty() && x.Attr(u"name") == wanted)
                wantedId = id;
        }
    }
    const QString id = wantedId.isEmpty() ? firstId : wantedId;
    Part part;
    const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (zip.Has(rels)) {
        Xml x(zip.Read(rels));
        while (x.Next()) {
            if (!x.Start(u"Relationship"))
                continue;
            const QString type = x.Attr(u"Type");
            if (x.Attr(u"Id") == id && !id.isEmpty())
                part.sheet = resolveTarget(x.Attr(u"Target"));
            else if (type.endsWith(QStringLiteral("/sharedStrings")))
                part.strings = resolveTarget(x.Attr(u"Target"));
        }
    }
    if (part.sheet.isEmpty())
        part.sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    if (part.strings.isEmpty() && zip.Has(QStringLiteral("xl/sharedStrings.xml")))
        part.strings = QStringLiteral("xl/sharedStrings.xml");
    return part;
}

// ---- Rows of cells to template rows.

QString headerKey(const QString& cell) {
    QString s = cell.trimmed();
    if (s.startsWith(QChar(0xFEFF)))
        s = s.mid(1).trimmed();
    return s.toCaseFolded();
}

RatingTemplate templateFromRows(const std::vector<std::vector<QString>>& rows, bool* found) {
    const QString idHeads[] = {QStringLiteral("team id"), QStringLiteral("номер команды")};
    const QString nameHead = QStringLiteral("название");
    const QString cityHead = QStringLiteral("город");
    RatingTemplate t;
    *found = false;
    std::size_t r = 0;
    int idCol = -1, nameCol = -1, cityCol = -1;
    for (; r < rows.size() && idCol < 0; ++r) {
        int id = -1, name = -1, city = -1;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const QString k = headerKey(rows[r][c]);
            if (id < 0 && (k == idHeads[0] || k == idHeads[1]))
                id = int(c);
            else if (name < 0 && k == nameHead)
                name = int(c);
            else if (city < 0 && k == cityHead)
                city = int(c);
        }
        if (id >= 0 && name >= 0) {
            idCol = id;
            nameCol = name;
            cityCol = city;
        }
    }
    if (idCol < 0)
        return t;
    *found = true;
    auto cell = [&](const std::vector<QString>& row, int c) {
        return c >= 0 && std::size_t(c) < row.size() ? row[std::size_t(c)].trimmed() : QString();
    };
    std::set<std::tuple<QString, QString, QString>> seen;
    for (; r < rows.size(); ++r) {
        RatingRow row{cell(rows[r], idCol), cell(rows[r], nameCol), cell(rows[r], cityCol)};
        if (row.Name.isEmpty())
            continue;
        if (!seen.insert({row.Id, row.Name, row.City}).second)
            continue;
        t.Rows.push_back(std::move(row));
    }
    return t;
}

const QString kNoHeader = QStringLiteral(
    "В шаблоне нет строки заголовков со столбцами «Team ID» (или «Номер команды») и «Название»");

// ---- CSV.

std::vector<std::vector<QString>> csvRows(const QString& text, QChar sep) {
    std::vector<std::vector<QString>> rows;
    std::vector<QString> row;
    QString field;
    bool quoted = false;
    bool any = false; // the record has begun
    const qsizetype n = text.size();
    auto endField = [&] {
        row.push_back(field);
        field.clear();
    };
    auto endRecord = [&] {
        endField();
        rows.push_back(std::move(row));
        row.clear();
        any = false;
        if (qsizetype(rows.size()) > Limits::MaxRows)
            throw ETemplate(
                QStringLiteral("В шаблоне больше %1 строк: он не прочитан").arg(Limits::MaxRows));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.trimmed().isEmpty()) {
            field.clear();
            quoted = true;
            any = true;
        } else if (c == sep) {
            endField();
            any = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            endRecord();
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty() || !row.empty())
        endRecord();
    return rows;
}

QString decodeText(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Saved by a spreadsheet in the Russian Windows code page rather than UTF-8.
    return CodePage::Decode(bytes);
}

} // namespace

std::vector<std::vector<QString>> ReadXlsxCells(QByteArrayView bytes, const QString& sheet) {
    Zip zip(bytes);
    const Part part = findParts(zip, sheet);
    std::vector<QString> strings;
    if (!part.strings.isEmpty() && zip.Has(part.strings))
        strings = sharedStrings(zip.Read(part.strings));
    if (!zip.Has(part.sheet))
        throw ETemplate(kNotXlsx);

    std::vector<std::vector<QString>> rows;
    Xml x(zip.Read(part.sheet));
    int rowNumber = 0;
    qsizetype kept = 0;
    while (x.Next()) {
        if (!x.Start(u"row"))
            continue;
        const int r = x.Attr(u"r").toInt();
        rowNumber = r > 0 ? r : rowNumber + 1;
        if (rowNumber > 1048576 || ++kept > Limits::MaxRows)
            throw ETemplate(
                QStringLiteral("В шаблоне больше %1 строк: он не прочитан").arg(Limits::MaxRows));
        std::vector<QString> cells;
        int col = 0;
        while (x.Next() && !x.End(u"row")) {
            if (!x.Start(u"c"))
                continue;
            const QString ref = x.Attr(u"r");
            const int c = ref.isEmpty() ? col + 1 : columnOf(ref);
            if (c < 1)
                throw ETemplate(kNotXlsx);
            col = c;
            const QString type = x.Attr(u"t");
            QString value;
            bool hasValue = false;
            while (x.Next() && !x.End(u"c")) {
                if (x.Start(u"v")) {
                    value = x.Reader().readElementText();
                    hasValue = true;
                } else if (x.Start(u"is")) {
                    value = stringItem(x, u"is");
                    hasValue = true;
                }
            }
            if (!hasValue)
                continue;
            if (type == u"s") {
                bool ok = false;
                const qsizetype i = value.trimmed().toLongLong(&ok);
                if (!ok || i < 0 || i >= qsizetype(strings.size()))
                    throw ETemplate(kNotXlsx);
                value = strings[std::size_t(i)];
            } else if (type.isEmpty() || type == u"n") {
                value = numberText(value.trimmed());
            }
            if (std::size_t(c) > cells.size())
                cells.resize(std::size_t(c));
            cells[std::size_t(c - 1)] = std::move(value);
        }
        if (std::size_t(rowNumber) > rows.size() + 1 && rows.size() < 1048576) {
            // rows the sheet leaves out are empty; only a few ever precede the data
            const std::size_t gap = std::size_t(rowNumber) - 1 - rows.size();
            if (gap > std::size_t(Limits::MaxRows))
                throw ETemplate(QStringLiteral("В шаблоне больше %1 строк: он не прочитан")
                                    .arg(Limits::MaxRows));
            rows.resize(std::size_t(rowNumber) - 1);
        }
        if (std::size_t(rowNumber) <= rows.size())
            rows[std::size_t(rowNumber) - 1] = std::move(cells);
        else
            rows.push_back(std::move(cells));
    }
    return rows;
}

RatingTemplate ReadXlsxTemplate(QByteArrayView bytes) {
    bool found = false;
    RatingTemplate t = templateFromRows(ReadXlsxCells(bytes), &found);
    if (!found)
        throw ETemplate(kNoHeader);
    return t;
}

RatingTemplate ReadCsvTemplate(QByteArrayView bytes) {
    const QString text = decodeText(bytes);
    for (const QChar sep : {QChar(u','), QChar(u';'), QChar(u'\t')}) {
        if (!text.contains(sep))
            continue;
        bool found = false;
        RatingTemplate t = templateFromRows(csvRows(text, sep), &found);
        if (found)
            return t;
    }
    throw ETemplate(kNoHeader);
}

RatingTemplate ReadRatingTemplate(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        throw ETemplate(QStringLiteral("Файл шаблона не найден: %1").arg(path));
    if (info.size() > Limits::MaxFileBytes)
        throw ETemplate(QStringLiteral("Файл шаблона больше %1 МБ: такой файл не может быть "
                                       "шаблоном, он не прочитан")
                            .arg(Limits::MaxFileBytes / (1024 * 1024)));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ETemplate(QStringLiteral("Файл шаблона не открывается: %1").arg(path));
    const QByteArray bytes = f.read(Limits::MaxFileBytes + 1);
    if (info.suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0)
        return ReadXlsxTemplate(bytes);
    return ReadCsvTemplate(bytes);
}
