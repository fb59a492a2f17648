// Reading the rating site's template: the XLSX through minizip and Qt's XML stream reader, the CSV
// by a small RFC 4180 reader; both feed their cells, row by row, to the same search for the header
// row, which keeps only the three columns it needs.
#include "RatingTemplate.h"

#include "CodePage.h"
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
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

    // Opens the entry to be inflated piece by piece, so that a part is never whole in memory.
    void Open(const QString& name) {
        if (!Has(name) || unzOpenCurrentFile(zip_) != UNZ_OK)
            throw ETemplate(kNotXlsx);
    }
    // The open entry's next piece; empty at its end, where its checksum has been checked.
    // Everything inflated from this archive together stays under the limit, whatever sizes its
    // headers claim.
    QByteArray Piece() {
        char chunk[65536];
        const int n = unzReadCurrentFile(zip_, chunk, sizeof chunk);
        if (n < 0) {
            unzCloseCurrentFile(zip_);
            throw ETemplate(kNotXlsx);
        }
        if (n == 0) {
            if (unzCloseCurrentFile(zip_) != UNZ_OK) // a CRC that does not match
                throw ETemplate(kNotXlsx);
            return {};
        }
        inflated_ += n;
        if (inflated_ > Limits::MaxInflatedBytes) {
            unzCloseCurrentFile(zip_);
            throw ETemplate(QStringLiteral("Шаблон распаковывается больше чем в %1 МБ: такой "
                                           "файл не может быть шаблоном, он не прочитан")
                                .arg(Limits::MaxInflatedBytes / (1024 * 1024)));
        }
        return QByteArray(chunk, n);
    }

private:
    MemoryFile file_;
    unzFile zip_ = nullptr;
    qint64 inflated_ = 0;
};

// ---- The workbook's XML parts.

// Every part goes through here, fed to the reader as it is inflated: a document type declaration
// (the only way to define entities) is refused before anything in it is expanded, and so is
// nesting deeper than any workbook's. Nothing reads an element's text recursively: the callers
// walk the tokens and keep the depth.
class Xml {
public:
    Xml(Zip& zip, const QString& part) : zip_(zip) { zip_.Open(part); }
    bool Next() {
        QXmlStreamReader::TokenType t = r_.readNext();
        while (t == QXmlStreamReader::Invalid &&
               r_.error() == QXmlStreamReader::PrematureEndOfDocumentError && !inflated_) {
            const QByteArray piece = zip_.Piece();
            if (piece.isEmpty())
                inflated_ = true; // the reader now sees the part's real end
            else
                r_.addData(piece);
            t = r_.readNext();
        }
        if (t == QXmlStreamReader::DTD)
            throw ETemplate(QStringLiteral("В шаблоне есть объявление типа документа "
                                           "(DTD) с сущностями XML: такой файл не читается"));
        if (t == QXmlStreamReader::Invalid)
            throw ETemplate(kNotXlsx);
        if (t == QXmlStreamReader::EndDocument) {
            // whatever follows the document is inflated too, for the checksum at its end
            while (!inflated_)
                inflated_ = zip_.Piece().isEmpty();
            return false;
        }
        if (t == QXmlStreamReader::StartElement && ++depth_ > Limits::MaxDepth)
            throw ETemplate(QStringLiteral("В шаблоне элементы XML вложены глубже %1 уровней: "
                                           "такой файл не может быть шаблоном, он не прочитан")
                                .arg(Limits::MaxDepth));
        if (t == QXmlStreamReader::EndElement)
            --depth_;
        return true;
    }
    // The next token within the element opened at `level`; false at that element's end.
    bool Inside(int level) { return Next() && depth_ >= level; }
    // Elements open here, the current one included.
    int Depth() const { return depth_; }
    bool Start(QStringView name) const { return r_.isStartElement() && r_.name() == name; }
    QString Attr(QStringView name) const {
        for (const QXmlStreamAttribute& a : r_.attributes())
            if (a.name() == name)
                return a.value().toString();
        return {};
    }
    QXmlStreamReader& Reader() { return r_; }

private:
    Zip& zip_;
    QXmlStreamReader r_;
    bool inflated_ = false;
    int depth_ = 0;
};

// The character data of the element just opened, child elements' included, read to its end.
QString elementText(Xml& x) {
    QString text;
    const int level = x.Depth();
    while (x.Inside(level))
        if (x.Reader().isCharacters())
            text += x.Reader().text();
    return text;
}

// The text of the string item just opened (<si> or <is>): its <t> runs, phonetic hints left out.
QString stringItem(Xml& x) {
    QString text;
    const int level = x.Depth();
    int run = 0;      // the level of the open <t>, 0 outside one
    int phonetic = 0; // the level of the open <rPh>
    while (x.Inside(level)) {
        const QXmlStreamReader& r = x.Reader();
        if (r.isStartElement()) {
            if (phonetic == 0 && r.name() == u"rPh")
                phonetic = x.Depth();
            else if (run == 0 && r.name() == u"t")
                run = x.Depth();
        } else if (r.isEndElement()) {
            if (x.Depth() < phonetic)
                phonetic = 0;
            if (x.Depth() < run)
                run = 0;
        } else if (r.isCharacters() && run > 0 && phonetic == 0) {
            text += r.text();
        }
    }
    return text;
}

std::vector<QString> sharedStrings(Zip& zip, const QString& part) {
    std::vector<QString> strings;
    Xml x(zip, part);
    while (x.Next()) {
        if (!x.Start(u"si"))
            continue;
        if (qsizetype(strings.size()) >= Limits::MaxStrings)
            throw ETemplate(QStringLiteral("В шаблоне больше %1 строк текста: такой файл не "
                                           "может быть шаблоном, он не прочитан")
                                .arg(Limits::MaxStrings));
        strings.push_back(stringItem(x));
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
        if (col > Limits::MaxColumns)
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
        Xml x(zip, QStringLiteral("xl/workbook.xml"));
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
        Xml x(zip, rels);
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

ETemplate tooManyRows() {
    return ETemplate(
        QStringLiteral("В шаблоне больше %1 строк: он не прочитан").arg(Limits::MaxRows));
}

ETemplate tooWide(qint64 row) {
    return ETemplate(QStringLiteral("В строке № %1 шаблона больше %2 столбцов: он не прочитан")
                         .arg(row)
                         .arg(Limits::MaxColumns));
}

// The sheet's cells in the file's order: onCell(column from 1, text) for each cell with a value,
// onRow(row number) at the end of each row. Rows and columns are bounded; nothing is kept here.
template <class OnCell, class OnRow>
void walkSheet(QByteArrayView bytes, const QString& sheet, OnCell&& onCell, OnRow&& onRow) {
    Zip zip(bytes);
    const Part part = findParts(zip, sheet);
    std::vector<QString> strings;
    if (!part.strings.isEmpty() && zip.Has(part.strings))
        strings = sharedStrings(zip, part.strings);
    if (!zip.Has(part.sheet))
        throw ETemplate(kNotXlsx);

    Xml x(zip, part.sheet);
    qint64 rowNumber = 0;
    qsizetype rows = 0;
    while (x.Next()) {
        if (!x.Start(u"row"))
            continue;
        const qint64 r = x.Attr(u"r").toLongLong();
        rowNumber = r > 0 ? r : rowNumber + 1;
        if (++rows > Limits::MaxRows)
            throw tooManyRows();
        const int rowLevel = x.Depth();
        int col = 0;
        while (x.Inside(rowLevel)) {
            if (!x.Start(u"c"))
                continue;
            const QString ref = x.Attr(u"r");
            const int c = ref.isEmpty() ? col + 1 : columnOf(ref);
            if (c < 1)
                throw ETemplate(kNotXlsx);
            if (c > Limits::MaxColumns)
                throw tooWide(rowNumber);
            col = c;
            const QString type = x.Attr(u"t");
            QString value;
            bool hasValue = false;
            const int cellLevel = x.Depth();
            while (x.Inside(cellLevel)) {
                if (x.Start(u"v")) {
                    value = elementText(x);
                    hasValue = true;
                } else if (x.Start(u"is")) {
                    value = stringItem(x);
                    hasValue = true;
                }
            }
            if (!hasValue)
                continue;
            // Only a filled row counts: an empty one far down may carry a row height.
            if (rowNumber > Limits::MaxRows)
                throw ETemplate(QStringLiteral("В шаблоне заполнена строка № %1, а шаблон не "
                                               "бывает длиннее %2 строк: он не прочитан")
                                    .arg(rowNumber)
                                    .arg(Limits::MaxRows));
            if (type == u"s") {
                bool ok = false;
                const qsizetype i = value.trimmed().toLongLong(&ok);
                if (!ok || i < 0 || i >= qsizetype(strings.size()))
                    throw ETemplate(kNotXlsx);
                value = strings[std::size_t(i)];
            } else if (type.isEmpty() || type == u"n") {
                value = numberText(value.trimmed());
            }
            onCell(c, std::move(value));
        }
        onRow(rowNumber);
    }
}

// ---- Rows of cells to template rows.

QString headerKey(const QString& cell) {
    QString s = cell.trimmed();
    if (s.startsWith(QChar(0xFEFF)))
        s = s.mid(1).trimmed();
    return s.toCaseFolded();
}

// Takes the cells row by row. Until the header row, a row's filled cells are kept for the search
// (a row holds at most MaxColumns); after it, only the ID, name and city of the row at hand.
class TemplateBuilder {
public:
    void Cell(int column, QString text) {
        if (!found_) {
            if (text.isEmpty())
                pending_.erase(column);
            else
                pending_[column] = std::move(text);
        } else if (column == idCol_) {
            id_ = std::move(text);
        } else if (column == nameCol_) {
            name_ = std::move(text);
        } else if (column == cityCol_) {
            city_ = std::move(text);
        }
    }
    void EndRow() {
        if (!found_) {
            FindHeader();
            pending_.clear();
            return;
        }
        // trimmed in place: a field may be as large as the file
        RatingRow row{std::move(id_).trimmed(), std::move(name_).trimmed(),
                      std::move(city_).trimmed()};
        id_.clear();
        name_.clear();
        city_.clear();
        if (row.Name.isEmpty())
            return;
        // Kept for the whole evening, up to 100,000 of them: no spare capacity from reading.
        row.Id.squeeze();
        row.Name.squeeze();
        row.City.squeeze();
        t_.Rows.push_back(std::move(row));
    }
    bool Found() const { return found_; }
    // The rows, each team once (the per-tour layout lists a team once a tour), in the order of
    // their first appearance. Repeats are found by sorting positions, in two blocks of memory:
    // a node per row would be scattered among the rows' texts and keep their pages from ever
    // being given back.
    RatingTemplate Take() {
        std::vector<RatingRow>& rows = t_.Rows;
        std::vector<std::size_t> order(rows.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        const auto key = [&](std::size_t i) {
            return std::tie(rows[i].Id, rows[i].Name, rows[i].City);
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
        std::vector<bool> repeat(rows.size(), false);
        for (std::size_t k = 1; k < order.size(); ++k)
            if (key(order[k]) == key(order[k - 1]))
                repeat[order[k]] = true;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!repeat[i])
                rows[kept++] = std::move(rows[i]);
        rows.resize(kept);
        rows.shrink_to_fit();
        return std::move(t_);
    }

private:
    // The header names the ID column and "Название"; each heading counts at its first column.
    void FindHeader() {
        const QString idHeads[] = {QStringLiteral("team id"), QStringLiteral("номер команды")};
        const QString nameHead = QStringLiteral("название");
        const QString cityHead = QStringLiteral("город");
        int id = 0, name = 0, city = 0;
        for (const auto& [c, text] : pending_) {
            const QString k = headerKey(text);
            if (id == 0 && (k == idHeads[0] || k == idHeads[1]))
                id = c;
            else if (name == 0 && k == nameHead)
                name = c;
            else if (city == 0 && k == cityHead)
                city = c;
        }
        if (id > 0 && name > 0) {
            found_ = true;
            idCol_ = id;
            nameCol_ = name;
            cityCol_ = city;
        }
    }

    bool found_ = false;
    int idCol_ = 0, nameCol_ = 0, cityCol_ = 0; // from 1; no city column is 0
    std::map<int, QString> pending_;
    QString id_, name_, city_;
    RatingTemplate t_;
};

const QString kNoHeader = QStringLiteral(
    "В шаблоне нет строки заголовков со столбцами «Team ID» (или «Номер команды») и «Название»");

// ---- CSV.

// One pass, each character looked at once and runs of ordinary characters added to the field in
// one piece: a quote opens a quoted field only where the field so far is blank, which is kept as
// a flag rather than found again at every quote.
void csvRead(QStringView text, QChar sep, TemplateBuilder& out) {
    QString field;
    bool blank = true; // the field so far is white space only
    bool quoted = false;
    bool any = false; // the record has begun
    int column = 0;
    qsizetype record = 0;
    const qsizetype n = text.size();
    auto add = [&](QStringView run) {
        field += run;
        blank = blank && std::all_of(run.begin(), run.end(), [](QChar c) { return c.isSpace(); });
    };
    auto endField = [&] {
        if (++column > Limits::MaxColumns)
            throw tooWide(record + 1);
        out.Cell(column, std::move(field));
        field.clear();
        blank = true;
    };
    auto endRecord = [&] {
        endField();
        out.EndRow();
        column = 0;
        any = false;
        if (++record > Limits::MaxRows)
            throw tooManyRows();
    };
    qsizetype i = 0;
    while (i < n) {
        if (quoted) {
            qsizetype q = text.indexOf(u'"', i);
            if (q < 0)
                q = n; // never closed: the rest is the field
            add(text.sliced(i, q - i));
            if (q + 1 < n && text[q + 1] == u'"') {
                add(u"\"");
                i = q + 2;
            } else {
                quoted = false;
                i = q + 1;
            }
            continue;
        }
        const qsizetype from = i;
        for (; i < n; ++i) {
            const QChar c = text[i];
            if (c == sep || c == u'\r' || c == u'\n' || (c == u'"' && blank))
                break;
            blank = blank && c.isSpace();
        }
        if (i > from) {
            field += text.sliced(from, i - from);
            any = true;
        }
        if (i == n)
            break;
        const QChar c = text[i++];
        if (c == u'"') {
            field.clear();
            quoted = true;
            any = true;
        } else if (c == sep) {
            endField();
            any = true;
        } else {
            if (c == u'\r' && i < n && text[i] == u'\n')
                ++i;
            endRecord();
        }
    }
    if (any || !field.isEmpty() || column > 0)
        endRecord();
}

// Strict: an error in the text reads as an error, not as replacement characters.
QString decodeStrict(QStringConverter::Encoding encoding, QByteArrayView bytes, bool* ok) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    *ok = !decoder.hasError();
    return text;
}

// UTF-16 without a byte-order mark: the zero high bytes of its digits, separators and Latin
// letters stand at every other place, on the side of its byte order.
bool looksUtf16(QByteArrayView bytes, QStringConverter::Encoding* encoding) {
    qsizetype even = 0, odd = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == 0)
            ++(i % 2 == 0 ? even : odd);
    const qsizetype units = bytes.size() / 2;
    if (odd >= std::max<qsizetype>(2, units / 8) && even * 2 < odd) {
        *encoding = QStringConverter::Utf16LE;
        return true;
    }
    if (even >= std::max<qsizetype>(2, units / 8) && odd * 2 < even) {
        *encoding = QStringConverter::Utf16BE;
        return true;
    }
    return false;
}

QString decodeText(QByteArrayView bytes) {
    bool ok = false;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QString text = decodeStrict(QStringConverter::Utf8, bytes.sliced(3), &ok);
        if (!ok)
            throw ETemplate(QStringLiteral("Шаблон начинается с метки UTF-8, но в нём есть байты "
                                           "не в UTF-8: сохраните его как CSV UTF-8"));
        return text;
    }
    // UTF-16, as spreadsheets save "Unicode text", is read as it is.
    QStringConverter::Encoding utf16 = QStringConverter::Utf16LE;
    bool isUtf16 = true;
    if (bytes.startsWith("\xFF\xFE")) {
        bytes = bytes.sliced(2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        utf16 = QStringConverter::Utf16BE;
        bytes = bytes.sliced(2);
    } else {
        isUtf16 = looksUtf16(bytes, &utf16);
    }
    if (isUtf16) {
        QString text = decodeStrict(utf16, bytes, &ok);
        if (!ok || bytes.size() % 2 != 0)
            throw ETemplate(QStringLiteral("Шаблон записан в кодировке UTF-16, но в нём есть "
                                           "байты не в UTF-16: сохраните его как CSV UTF-8"));
        return text;
    }
    QString text = decodeStrict(QStringConverter::Utf8, bytes, &ok);
    if (ok)
        return text;
    // Saved by a spreadsheet in the Russian Windows code page rather than UTF-8.
    return CodePage::Decode(bytes);
}

} // namespace

std::vector<std::vector<QString>> ReadXlsxCells(QByteArrayView bytes, const QString& sheet) {
    std::vector<std::vector<QString>> rows;
    std::map<int, QString> row; // the row at hand, by column: a repeated column keeps its last
    qsizetype cells = 0;
    walkSheet(
        bytes, sheet, [&](int c, QString text) { row[c] = std::move(text); },
        [&](qint64 number) {
            std::vector<QString> dense;
            if (!row.empty()) {
                cells += row.rbegin()->first;
                if (cells > Limits::MaxCells)
                    throw ETemplate(QStringLiteral("В шаблоне больше %1 ячеек: он не прочитан")
                                        .arg(Limits::MaxCells));
                dense.resize(std::size_t(row.rbegin()->first));
                for (auto& [c, text] : row)
                    dense[std::size_t(c - 1)] = std::move(text);
                row.clear();
            }
            // A filled row past the limit was refused; an empty one holds nothing to lay out.
            if (number > Limits::MaxRows)
                return;
            const std::size_t at = std::size_t(number) - 1;
            // rows the sheet leaves out are empty
            if (at > rows.size())
                rows.resize(at);
            if (at < rows.size())
                rows[at] = std::move(dense);
            else
                rows.push_back(std::move(dense));
        });
    return rows;
}

RatingTemplate ReadXlsxTemplate(QByteArrayView bytes) {
    TemplateBuilder b;
    walkSheet(
        bytes, QStringLiteral("Worksheet"),
        [&](int c, QString text) { b.Cell(c, std::move(text)); }, [&](qint64) { b.EndRow(); });
    if (!b.Found())
        throw ETemplate(kNoHeader);
    return b.Take();
}

RatingTemplate ReadCsvTemplate(QByteArrayView bytes) {
    const QString text = decodeText(bytes);
    for (const QChar sep : {QChar(u','), QChar(u';'), QChar(u'\t')}) {
        if (!text.contains(sep))
            continue;
        TemplateBuilder b;
        csvRead(text, sep, b);
        if (b.Found())
            return b.Take();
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
