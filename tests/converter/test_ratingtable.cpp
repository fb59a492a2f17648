// The question table without a window: templates as the rating site gives them, hostile
// templates, matching teams to the template, and the sheet written and read back.
#include "RatingFixtures.h"
#include "RatingTable.h"
#include "TextFile.h"
#include "TourJury.h"
#include "TourToText.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <unzip.h>

// Lets a RatingCell travel through QVariant, which csvTextCells needs for its data column. It
// stands outside the unnamed namespace because the macro specializes a Qt template at global
// scope.
Q_DECLARE_METATYPE(RatingCell)

namespace {

// One line per template row, "id|name|city". An empty city still leaves its separator, so a
// template without a city column gives "7|Бета|", with the bar at the end.
QStringList rowsOf(const RatingTemplate& t) {
    QStringList rows;
    for (const RatingRow& r : t.Rows)
        rows << r.Id + u'|' + r.Name + u'|' + r.City;
    return rows;
}

// Cells as lines of comma-joined text, each row padded to the header's width.
QStringList linesOf(const std::vector<std::vector<QString>>& cells) {
    QStringList lines;
    // The first row sets the width; an empty sheet is given zero so that front() is not called on
    // an empty vector.
    const std::size_t width = cells.empty() ? 0 : cells.front().size();
    for (std::vector<QString> row : cells) {
        // The larger of the two sizes: a short row gains empty cells, while a row longer than the
        // header keeps its extra ones. xlsxTextsStayText relies on that, with a header of one cell
        // above a row of five. Texts are not quoted here, so a comma inside a cell would read as
        // two cells.
        row.resize(std::max(width, row.size()));
        lines << QStringList(row.begin(), row.end()).join(u',');
    }
    return lines;
}

// Splits a written CSV into lines after checking its frame. A missing mark or line end comes back
// as a one-line message in place of the rows, so the caller's QCOMPARE fails and prints the cause.
QStringList csvLines(QByteArray bytes) {
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {QStringLiteral("no byte-order mark")};
    QString text = QString::fromUtf8(bytes.sliced(3));
    if (!text.endsWith(QStringLiteral("\r\n")))
        return {QStringLiteral("no CR LF at the end")};
    // The last CR LF goes first, as split() would otherwise add an empty line after the final row.
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

// One entry of a zip archive, read by minizip directly rather than through the template reader.
QByteArray unzipEntry(const QByteArray& zip, const char* name) {
    // The bytes go to disk first because unzOpen64 opens an archive by file name. The name is
    // relative to the working directory, not to the test's temporary one, and the file is removed
    // at the end.
    QFile f(QStringLiteral("entry.zip.tmp"));
    if (!f.open(QIODevice::WriteOnly) || f.write(zip) != zip.size())
        return {};
    // Closed before minizip opens the same name, so that bytes still in QFile's buffer have
    // reached the disk.
    f.close();
    QByteArray out;
    if (unzFile z = unzOpen64("entry.zip.tmp")) {
        // The 1 asks for a case-sensitive name. An absent entry gives an empty array rather than
        // an error, and a check that something is not in the entry would then hold by itself; the
        // tests therefore look first for text that must be present.
        if (unzLocateFile(z, name, 1) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK) {
            char buf[4096];
            // A positive count is a piece of the entry; zero is its end and a negative value an
            // error, and both stop the loop.
            for (int n; (n = unzReadCurrentFile(z, buf, sizeof buf)) > 0;)
                out.append(buf, n);
            unzCloseCurrentFile(z);
        }
        unzClose(z);
    }
    f.remove();
    return out;
}

// Cells marked t="s" name these strings by position from zero: 0 is the title, 1 to 3 the header,
// 4 "Альфа", 5 "Москва", 6 "007", 7 "Бета". A string put in the middle shifts the numbers in the
// rows that use this table, so new ones belong at the end.
const QByteArray kHeaderStrings =
    "<si><t>Турнир «Осень»</t></si><si><t>Team ID</t></si><si><t>Название</t></si>"
    "<si><t>Город</t></si><si><t>Альфа</t></si><si><t>Москва</t></si><si><t>007</t></si>"
    "<si><t>Бета</t></si>";

// A workbook whose only varying parts are its sheet rows and its shared strings. Rows made of
// inline strings or plain numbers can leave the second argument out.
QByteArray xlsx(const QByteArray& rows, const QByteArray& strings = {}) {
    return MakeZip(WorkbookEntries(rows, strings));
}

} // namespace

// Tests that mostly go through real files: a data row is written to disk, read by the code under
// test, planned, built into a sheet and compared as plain lines of text. Each *_data method fills
// the table that the method of the same name without the suffix runs over, once per row. Expected
// values are whole messages or whole files, so a change of wording or layout in the tested code
// shows up here.
class TestRatingTable : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and before every row of its data. Replacing
    // the pointer destroys the previous directory with its files, so rows may reuse names such as
    // "t.tour" without meeting each other's leftovers.
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }
    void shootoutRowOrder_data();
    void shootoutRowOrder();

    void templates_data();
    void templates();
    void hostileTemplates_data();
    void hostileTemplates();
    void matching_data();
    void matching();
    void teamKeys_data();
    void teamKeys();
    void roundTrip_data();
    void roundTrip();
    void xlsxCellTypes();
    void xlsxLayout_data();
    void xlsxLayout();
    void csvQuoting();
    void csvTextCells_data();
    void csvTextCells();
    void juryMarks_data();
    void juryMarks();
    void xlsxTextsStayText();
    void longTextsCut_data();
    void longTextsCut();
    void refusedTours_data();
    void refusedTours();
    void oneRowForTwoTeams();
    void sameFileRefused();

private:
    QString Path(const QString& name) const { return dir_->filePath(name); }
    // Returns the full path, so a call can stand directly as the argument of a reader. The path
    // holds only until the next init(), which removes the directory.
    QString WriteFile(const QString& name, const QByteArray& bytes) const {
        TextFile::Replace(Path(name), bytes);
        return Path(name);
    }
    std::vector<RatingTour> EveningTours() const;
    RatingTemplate EveningTemplate() const;

    std::unique_ptr<QTemporaryDir> dir_;
};

// Templates that must be read, with the rows expected of them. In the site's layout the number
// 1.2345E4 becomes the ID "12345", while "007" stored as text keeps its zeros. Row 4 has no third
// cell and so an empty city; row 5 is absent and is passed over. In the inline case the runs "Со"
// and "ва " join and are trimmed to "Сова", and the phonetic text is left out.
void TestRatingTable::templates_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");

    // As the site gives it: a title on row 1, the header on row 2, shared strings, IDs stored as
    // numbers (one in exponent form) and as text.
    QTest::newRow("xlsx, site layout")
        << "t.xlsx"
        << xlsx("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>2</v></c>"
                "<c r=\"C2\" t=\"s\"><v>3</v></c></row>"
                "<row r=\"3\"><c r=\"A3\"><v>5001</v></c><c r=\"B3\" t=\"s\"><v>4</v></c>"
                "<c r=\"C3\" t=\"s\"><v>5</v></c></row>"
                "<row r=\"4\"><c r=\"A4\"><v>1.2345E4</v></c><c r=\"B4\" t=\"s\"><v>7</v></c></row>"
                "<row r=\"6\"><c r=\"A6\" t=\"s\"><v>6</v></c><c r=\"B6\" t=\"s\"><v>4</v></c>"
                "<c r=\"C6\" t=\"s\"><v>0</v></c></row>",
                kHeaderStrings)
        << QStringList{"5001|Альфа|Москва", "12345|Бета|", "007|Альфа|Турнир «Осень»"};
    // Inline strings with runs and a phonetic hint, cells without references, the ID header
    // as some exports spell it.
    QTest::newRow("xlsx, inline strings")
        << "t.xlsx"
        << xlsx("<row><c t=\"inlineStr\"><is><t> Номер команды</t></is></c>"
                "<c t=\"inlineStr\"><is><t>Название</t></is></c>"
                "<c t=\"inlineStr\"><is><t>Город</t></is></c></row>"
                "<row><c t=\"inlineStr\"><is><t>42</t></is></c>"
                "<c t=\"inlineStr\"><is><r><t>Со</t></r><r><t xml:space=\"preserve\">ва </t></r>"
                "<rPh><t>СОВА</t></rPh></is></c>"
                "<c t=\"inlineStr\"><is><t>Тверь</t></is></c></row>")
        << QStringList{"42|Сова|Тверь"};
    // Two sheet rows carry the ID 5001, for tours 1 and 2, and give one template row. The "Тур"
    // column is not taken into it, and the city is empty although the header names that column.
    QTest::newRow("xlsx, per-tour template lists a team once")
        << "t.xlsx"
        << xlsx("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>2</v></c>"
                "<c r=\"C2\" t=\"s\"><v>3</v></c><c r=\"D2\" t=\"inlineStr\"><is><t>Тур</t></is>"
                "</c></row>"
                "<row r=\"3\"><c r=\"A3\"><v>5001</v></c><c r=\"B3\" t=\"s\"><v>4</v></c>"
                "<c r=\"D3\"><v>1</v></c></row>"
                "<row r=\"4\"><c r=\"A4\"><v>5001</v></c><c r=\"B4\" t=\"s\"><v>4</v></c>"
                "<c r=\"D4\"><v>2</v></c></row>",
                kHeaderStrings)
        << QStringList{"5001|Альфа|"};
    // The header is found below the blank line, and the columns after the city are ignored. Inside
    // quotes a comma is text and a doubled quote stands for one quote.
    QTest::newRow("csv, BOM and a blank first line")
        << "t.csv"
        << QByteArray("\xEF\xBB\xBF\r\nTeam ID,Название,Город,1,2\r\n"
                      "5001,Альфа,Москва,,\r\n5002,\"Сова, \"\"ночная\"\"\",Тверь,,\r\n")
        << QStringList{"5001|Альфа|Москва", "5002|Сова, \"ночная\"|Тверь"};
    // A blank line between rows is skipped, but a line feed inside quotes belongs to the name. The
    // blank before the first heading does not keep it from being recognized, and without a city
    // column the city is empty.
    QTest::newRow("csv, Номер команды, LF only, no city column")
        << "t.csv"
        << QByteArray("\xEF\xBB\xBF Номер команды,Название\n7,Бета\n\n8,\"Много\nстрок\"\n")
        << QStringList{"7|Бета|", "8|Много\nстрок|"};
    // Spreadsheets write semicolons where the comma is the decimal separator, so the reader has to
    // work out which of the two divides the fields.
    QTest::newRow("csv, semicolons")
        << "t.csv" << QByteArray("Team ID;Название;Город\r\n5001;Альфа;Москва\r\n")
        << QStringList{"5001|Альфа|Москва"};
    // No byte-order mark, and bytes that do not form valid UTF-8: the reader has to take them in
    // the Cyrillic code page to arrive at "Сова".
    QTest::newRow("csv, Windows-1251")
        << "t.csv"
        << QByteArray("Team ID,\xcd\xe0\xe7\xe2\xe0\xed\xe8\xe5\r\n9,\xd1\xee\xe2\xe0\r\n")
        << QStringList{"9|Сова|"};
}

void TestRatingTable::templates() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QCOMPARE(rowsOf(ReadRatingTemplate(WriteFile(file, bytes))), rows);
}

// Templates that must be refused, each with the exact text of its refusal. Every case keeps the
// rest of the file sound where it can, so that the refusal comes from the fault named in the row
// and not from another one met earlier.
void TestRatingTable::hostileTemplates_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QString corrupt =
        QStringLiteral("Файл шаблона повреждён или не является книгой Excel (.xlsx)");
    // A header that would be accepted by itself. Without it, the damaged books could be refused
    // for lacking a header, and the rows would prove nothing about the damage.
    const QByteArray header = "<row><c t=\"inlineStr\"><is><t>Team ID</t></is></c>"
                              "<c t=\"inlineStr\"><is><t>Название</t></is></c></row>";
    const QByteArray good = xlsx(header);

    // CSV text with a good header under an .xlsx name: it is refused as a broken workbook, not
    // read as the CSV it really is.
    QTest::newRow("not a zip") << "t.xlsx" << QByteArray("Team ID,Название\r\n") << corrupt;
    // A zip archive keeps its directory at the end, so the first half alone has no list of entries
    // to open.
    QTest::newRow("cut short") << "t.xlsx" << good.left(good.size() / 2) << corrupt;
    // A stored entry whose bytes no longer match its checksum.
    QByteArray damaged = MakeZip(WorkbookEntries(header), 0);
    // Level 0 above stores the entry uncompressed, and only so can its text be found in the
    // archive. One byte changes while the recorded checksum stays; the XML itself is still well
    // formed, so nothing but the checksum gives the damage away.
    damaged[damaged.indexOf("Team ID")] = 'X';
    QTest::newRow("checksum") << "t.xlsx" << damaged << corrupt;
    // 70 MB of blanks pack into a small archive but unpack past the 64 MB limit. Blanks between
    // rows are valid XML, so size is the only ground for refusing it.
    QTest::newRow("zip bomb")
        << "t.xlsx" << MakeZip(WorkbookEntries(header + QByteArray(70 * 1024 * 1024, ' ')), 9)
        << QStringLiteral("Шаблон распаковывается больше чем в 64 МБ: такой файл не может быть "
                          "шаблоном, он не прочитан");
    // One string over the limit of 1,000,000. At five bytes each the entries take about 5 MB, far
    // below the unpacking limit, so it is the count that refuses this file.
    QTest::newRow("huge shared-string table")
        << "t.xlsx" << MakeZip(WorkbookEntries(header, QByteArray("<si/>").repeated(1'000'001)), 9)
        << QStringLiteral("В шаблоне больше 1000000 строк текста: такой файл не может быть "
                          "шаблоном, он не прочитан");
    // Shared by both cases that declare entities: the declaration is enough for a refusal, whether
    // the entity grows in memory or points at a file.
    const QString dtd = QStringLiteral(
        "В шаблоне есть объявление типа документа (DTD) с сущностями XML: такой файл не читается");
    // Nested entities: c is ten of b, b ten of a, and a ten letters, so &c; stands for 1000
    // characters. That is kept small on purpose: the file must be refused for declaring entities,
    // not for its size.
    QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><sst><si><t>&c;</t></si></sst>";
    // The "<si/>" makes the book carry a shared-string entry, and the next line overwrites the
    // last entry with the nested entities. This counts on WorkbookEntries putting the shared
    // strings last.
    ZipEntries withLaughs = WorkbookEntries(header, "<si/>");
    withLaughs.back().second = laughs;
    QTest::newRow("entity expansion") << "t.xlsx" << MakeZip(withLaughs) << dtd;
    ZipEntries external = WorkbookEntries(header);
    // Entry 3 is replaced as the worksheet, so this depends on the order in which WorkbookEntries
    // lists its parts. The entity names a local file, whose content must not find its way into a
    // cell.
    external[3].second = "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY x SYSTEM "
                         "\"file:///etc/passwd\">]><worksheet><sheetData><row><c t=\"inlineStr\">"
                         "<is><t>&x;</t></is></c></row></sheetData></worksheet>";
    QTest::newRow("external entity") << "t.xlsx" << MakeZip(external) << dtd;
    // With no DTD, an unknown entity is simply malformed XML, so the message is that of a corrupt
    // book and not the one about declarations.
    QTest::newRow("undeclared entity")
        << "t.xlsx" << xlsx("<row><c t=\"inlineStr\"><is><t>&x;</t></is></c></row>") << corrupt;
    // The table holds one string, so 0 is the only valid index; 5 must be refused and not read as
    // an empty cell.
    QTest::newRow("shared string out of range")
        << "t.xlsx" << xlsx("<row><c t=\"s\"><v>5</v></c></row>", "<si><t>a</t></si>") << corrupt;
    const QString noHeader = QStringLiteral("В шаблоне нет строки заголовков со столбцами «Team "
                                            "ID» (или «Номер команды») и «Название»");
    QTest::newRow("xlsx without header")
        << "t.xlsx" << xlsx("<row><c><v>1</v></c></row>") << noHeader;
    // Headings that merely resemble the expected ones do not count: "ID" is not "Team ID", and
    // "Name" is not "Название".
    QTest::newRow("csv without header") << "t.csv" << QByteArray("ID,Name\r\n1,A\r\n") << noHeader;
}

void TestRatingTable::hostileTemplates() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
        const RatingTemplate t = ReadRatingTemplate(WriteFile(file, bytes));
        // Reached only when the template was accepted. The rows read are printed, as they show
        // what the reader made of the file. An exception of a type other than ETemplate is not
        // caught below and fails the test as well.
        QFAIL(qPrintable(QStringLiteral("read: ") + rowsOf(t).join(u';')));
    } catch (const ETemplate& e) {
        QCOMPARE(e.message(), message);
    }
}

// How a team from a tour file finds its template row. An exact match comes first, with letter
// case, ё, kinds of quotes and repeated blanks evened out; a loose one, which also disregards
// punctuation and a city after the name, is tried for what remains. When several rows fit, a city
// or the team's number may decide; otherwise the team stays without a row and is marked ambiguous.
void TestRatingTable::matching_data() {
    QTest::addColumn<QStringList>("rows");  // "id|name|city"
    QTest::addColumn<QStringList>("teams"); // "name|number"
    QTest::addColumn<QStringList>("match"); // the row's id, "-" for none, "?" for several

    // Two rows with one name: only the city or the ID tells them apart, so the name alone must not
    // pick either.
    const QStringList twins{"5001|Знатоки|Москва", "5002|Знатоки|Казань"};
    QTest::newRow("letter case") << QStringList{"1|Альфа|"} << QStringList{"АЛЬФА|"}
                                 << QStringList{"1"};
    QTest::newRow("ё") << QStringList{"1|Ежики в тумане|"} << QStringList{"Ёжики в тумане|"}
                       << QStringList{"1"};
    QTest::newRow("quotes of any kind")
        << QStringList{"1|\"Сова\"|", "2|Клуб «Ночь»|", "3|'Лес'|"}
        << QStringList{"«Сова»|", "Клуб \"Ночь\"|", "“Лес”|"} << QStringList{"1", "2", "3"};
    QTest::newRow("doubled blanks")
        << QStringList{"1|Сова в ночи|"} << QStringList{"Сова  в   ночи|"} << QStringList{"1"};
    QTest::newRow("twins, city in brackets")
        << twins << QStringList{"Знатоки (Казань)|"} << QStringList{"5002"};
    // Letter case and the form of the city vary together here: "знатоки, москва" still leads to
    // 5001.
    QTest::newRow("twins, city after a comma")
        << twins << QStringList{"знатоки, москва|"} << QStringList{"5001"};
    // The name in quotes: the key with the city keeps them, the name's own key drops them.
    QTest::newRow("twins in quotes, city in brackets")
        << QStringList{"5001|«Знатоки»|Москва", "5002|«Знатоки»|Казань"}
        << QStringList{"«Знатоки» (Казань)|"} << QStringList{"5002"};
    // The number in the tour file equals the ID of one of the two rows, and that settles the
    // choice.
    QTest::newRow("twins, number is the ID")
        << twins << QStringList{"Знатоки|5002"} << QStringList{"5002"};
    // The number 3 is no row's ID and no city is given. The result is "?", not the first of the
    // twins, so that the choice is left open.
    QTest::newRow("twins, nothing decides")
        << twins << QStringList{"Знатоки|3"} << QStringList{"?"};
    QTest::newRow("twins, one each")
        << twins << QStringList{"Знатоки (Москва)|", "Знатоки (Казань)|"}
        << QStringList{"5001", "5002"};
    // Results follow the order of the teams, not of the rows: "Бета" has none, "Альфа" has row 1,
    // and the unused row "Омега" leaves no trace here. roundTrip checks how such rows are
    // reported.
    QTest::newRow("unmatched on both sides")
        << QStringList{"1|Альфа|", "2|Омега|"} << QStringList{"Бета|", "Альфа|"}
        << QStringList{"-", "1"};
    // Two teams to the tournament file, one to the template: the row goes to the first.
    QTest::newRow("a row goes to one team")
        << QStringList{"1|Елка|"} << QStringList{"Ёлка|", "Елка|"} << QStringList{"1", "-"};

    // Loosely: a city after the name and punctuation do not count.
    QTest::newRow("loose: city after a slash in the template")
        << QStringList{"5003|Три богатыря / Казань|Казань"} << QStringList{"Три богатыря|"}
        << QStringList{"5003"};
    QTest::newRow("loose: punctuation")
        << QStringList{"5004|Не читал но осуждаю|"} << QStringList{"Не читал, но осуждаю|"}
        << QStringList{"5004"};
    QTest::newRow("loose: city in brackets on both sides, other marks")
        << QStringList{"7|Сова (Тверь)|", "8|«Кот-учёный»!|"}
        << QStringList{"Сова / Тверь|", "кот учёный|"} << QStringList{"7", "8"};
    // Both rows have an empty city field, so the cities compared come from the names themselves,
    // after the slash on one side and in brackets on the other.
    QTest::newRow("loose: the city decides between rows")
        << QStringList{"1|Знатоки / Москва|", "2|Знатоки / Казань|"}
        << QStringList{"Знатоки (Казань)|"} << QStringList{"2"};
    QTest::newRow("loose: the number decides between rows")
        << QStringList{"1|Знатоки / Москва|", "2|Знатоки / Казань|"} << QStringList{"Знатоки|2"}
        << QStringList{"2"};
    QTest::newRow("loose: nothing decides between rows")
        << QStringList{"1|Знатоки / Москва|", "2|Знатоки / Казань|"} << QStringList{"Знатоки|"}
        << QStringList{"?"};
    // Only one row carries the name, yet the cities contradict each other. Being the sole
    // candidate is not enough for a match.
    QTest::newRow("loose: other city") << QStringList{"1|Знатоки / Москва|Москва"}
                                       << QStringList{"Знатоки (Казань)|"} << QStringList{"-"};
    // An exact match wins over a loose one, whichever team the files name first.
    QTest::newRow("loose: exact match first")
        << QStringList{"1|Три богатыря / Казань|"}
        << QStringList{"Три богатыря|", "Три богатыря / Казань|"} << QStringList{"-", "1"};
    QTest::newRow("loose: a row two teams fit goes to neither")
        << QStringList{"1|Не читал но осуждаю|"}
        << QStringList{"Не читал, но осуждаю|", "Не читал: но осуждаю!|"} << QStringList{"-", "-"};
    QTest::newRow("loose: a row taken exactly")
        << QStringList{"1|Сова|"} << QStringList{"Сова|", "Сова!|"} << QStringList{"1", "-"};
    // Digits after a slash or in brackets are part of the name; so are letters run together.
    QTest::newRow("loose: no city with digits")
        << QStringList{"1|Команда 1/2|", "2|Сборная (2008)|"}
        << QStringList{"Команда 1|", "Сборная|"} << QStringList{"-", "-"};
    // Dots divide words, so "А.Б.В." is three words of one letter and does not equal the single
    // word "АБВ".
    QTest::newRow("loose: words stay words")
        << QStringList{"1|А.Б.В.|"} << QStringList{"АБВ|"} << QStringList{"-"};
}

void TestRatingTable::matching() {
    QFETCH(QStringList, rows);
    QFETCH(QStringList, teams);
    QFETCH(QStringList, match);
    RatingTemplate t;
    for (const QString& r : rows) {
        // All three fields are read by index, so a data row needs both bars even when the city is
        // empty.
        const QStringList f = r.split(u'|');
        t.Rows.push_back({f[0], f[1], f[2]});
    }
    std::vector<std::pair<QString, QByteArray>> tourTeams;
    std::vector<QString> numbers;
    for (const QString& team : teams) {
        // One question, answered by everybody: the marks play no part in matching, but a tour
        // without questions would be refused.
        tourTeams.push_back({team.section(u'|', 0, 0), "1"});
        numbers.push_back(team.section(u'|', 1));
    }
    const RatingPlan plan = PlanRating(
        {ReadRatingTour(WriteFile(QStringLiteral("t.tour"), TourBytes(1, tourTeams, numbers)))}, t);
    QStringList got;
    // Match is asked first, since a negative value means no row was chosen; only then does
    // Ambiguous tell several candidates from none. Teams stand in the plan in the order of the
    // file, which lets the answers be compared by position.
    for (const RatingTeam& team : plan.Teams)
        got << (team.Match >= 0  ? t.Rows[std::size_t(team.Match)].Id
                : team.Ambiguous ? QStringLiteral("?")
                                 : QStringLiteral("-"));
    QCOMPARE(got, match);
}

// Three comparisons of differing strictness. TeamKey evens out only letter case and outer blanks,
// so "Ёлка" and "Елка" in tour files remain two teams. MatchKey also folds ё, quotes and inner
// blanks, so both would lead to the same template row.
void TestRatingTable::teamKeys_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("oneTeam");   // TeamKey: the same team in two tour files
    QTest::addColumn<bool>("sameMatch"); // MatchKey: the same template name
    // Word hashing folds as MatchKey does: a row named `b` is likely for a team named `a`.
    QTest::addColumn<bool>("likely");
    QTest::newRow("letter case") << QStringLiteral("Альфа") << QStringLiteral("АЛЬФА") << true
                                 << true << true;
    QTest::newRow("outer blanks") << QStringLiteral(" Альфа\t") << QStringLiteral("альфа") << true
                                  << true << true;
    QTest::newRow("ё") << QStringLiteral("Ёлка") << QStringLiteral("Елка") << false << true << true;
    QTest::newRow("quote kinds") << QStringLiteral("«Сова»") << QStringLiteral("\"Сова\"") << false
                                 << true << true;
    QTest::newRow("inner blanks") << QStringLiteral("Сова  в ночи") << QStringLiteral("Сова в ночи")
                                  << false << true << true;
    QTest::newRow("other name") << QStringLiteral("Альфа") << QStringLiteral("Омега") << false
                                << false << false;
}

void TestRatingTable::teamKeys() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, oneTeam);
    QFETCH(bool, sameMatch);
    QFETCH(bool, likely);
    QCOMPARE(TeamKey(a) == TeamKey(b), oneTeam);
    QCOMPARE(MatchKey(a) == MatchKey(b), sameMatch);
    RatingPlan plan;
    // A plan put together by hand, with one unmatched team and one row, so that LikelyRows is
    // tested without files or prior matching.
    plan.Teams.push_back({a, {}, {}, -1, false});
    plan.Template.Rows.push_back({QStringLiteral("1"), b, {}});
    // One list comes back for the one team asked about. It holds row 0 when the names are alike
    // and is empty otherwise; the outer list has one element either way.
    QCOMPARE(LikelyRows(plan, {0}, 1),
             std::vector<std::vector<int>>{likely ? std::vector<int>{0} : std::vector<int>{}});
}

// Three tours of 3, 4 and 2 questions, nine in all. The unequal lengths show whether marks land in
// the right columns, and the changing order of teams shows whether they are joined by name and not
// by position.
std::vector<RatingTour> TestRatingTable::EveningTours() const {
    // Гамма misses tour 2, Дельта plays only tour 2; names vary in case from file to file.
    return {ReadRatingTour(
                WriteFile(QStringLiteral("1.tour"),
                          TourBytes(3, {{"Alpha", "101"}, {"Beta", "011"}, {"Гамма", "111"}}))),
            ReadRatingTour(
                WriteFile(QStringLiteral("2.tour"),
                          TourBytes(4, {{"ALPHA", "1000"}, {"Beta", "0101"}, {"Дельта", "0011"}},
                                    {QString(), QString(), QStringLiteral("77")}))),
            ReadRatingTour(
                WriteFile(QStringLiteral("3.tour"),
                          TourBytes(2, {{"beta", "11"}, {"Alpha", "01"}, {"гамма", "10"}})))};
}

// Not in the order of the tour files, with a row nobody played under, "Омега", and without
// "Дельта". The quotes of «Гамма» make its match depend on the folding of names.
RatingTemplate TestRatingTable::EveningTemplate() const {
    return {{{"5001", "Alpha", "Москва"},
             {"5002", "Beta", "Казань"},
             {"5004", "Омега", "Псков"},
             {"5003", "«Гамма»", "Тверь"}}};
}

void TestRatingTable::roundTrip_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QStringList>("lines");

    // Tours are laid end to end. Alpha has 101, 1000 and 01, hence 1,0,1,1,0,0,0,0,1. Гамма,
    // absent from tour 2, gets four zeros there. Teams keep the order in which the files first
    // name them, so Beta with 6 points stands below Alpha with 4.
    const QStringList all{"Team ID,Название,Город,1,2,3,4,5,6,7,8,9",
                          "5001,Alpha,Москва,1,0,1,1,0,0,0,0,1",
                          "5002,Beta,Казань,0,1,1,0,1,0,1,1,1",
                          "5003,«Гамма»,Тверь,1,1,1,0,0,0,0,1,0", ",Дельта,,0,0,0,0,0,1,1,0,0"};
    // One row per team and tour, with question numbers starting again at 1 and as many columns as
    // the longest tour has. Cells beyond a shorter tour are empty, as in Alpha's "0,1,," for tour
    // 3, while a tour the team missed is filled with zeros. A blank thus means no such question,
    // and a zero no point.
    const QStringList byTours{"Team ID,Название,Город,Тур,1,2,3,4",
                              "5001,Alpha,Москва,1,1,0,1,",
                              "5001,Alpha,Москва,2,1,0,0,0",
                              "5001,Alpha,Москва,3,0,1,,",
                              "5002,Beta,Казань,1,0,1,1,",
                              "5002,Beta,Казань,2,0,1,0,1",
                              "5002,Beta,Казань,3,1,1,,",
                              "5003,«Гамма»,Тверь,1,1,1,1,",
                              "5003,«Гамма»,Тверь,2,0,0,0,0",
                              "5003,«Гамма»,Тверь,3,1,0,,",
                              ",Дельта,,1,0,0,0,",
                              ",Дельта,,2,0,0,1,1",
                              ",Дельта,,3,0,0,,"};
    // The layout travels as an int, which Qt Test can store without a metatype of its own, and is
    // cast back in roundTrip.
    QTest::newRow("xlsx, all questions") << "out.xlsx" << int(RatingLayout::AllQuestions) << all;
    QTest::newRow("xlsx, by tours") << "out.xlsx" << int(RatingLayout::ByTours) << byTours;
    QTest::newRow("csv, all questions") << "out.csv" << int(RatingLayout::AllQuestions) << all;
    QTest::newRow("csv, by tours") << "out.csv" << int(RatingLayout::ByTours) << byTours;
}

void TestRatingTable::roundTrip() {
    QFETCH(QString, file);
    QFETCH(int, layout);
    QFETCH(QStringList, lines);
    const RatingPlan plan = PlanRating(EveningTours(), EveningTemplate());
    const RatingSheet sheet = BuildRatingSheet(plan, RatingLayout(layout));
    // The counts describe the evening and not the grid: they are the same for both layouts,
    // although by tours the sheet has twelve rows of marks and four question columns.
    QCOMPARE(sheet.Teams, 4);
    QCOMPARE(sheet.Questions, 9);
    // The two empty arguments are the source tours and the template, files the sheet must not
    // replace; sameFileRefused passes real ones.
    WriteRatingSheet(sheet, Path(file), {}, {});
    const QByteArray bytes = TextFile::ReadAll(Path(file));
    if (IsXlsxName(file))
        QCOMPARE(linesOf(ReadXlsxCells(bytes)), lines);
    else
        QCOMPARE(csvLines(bytes), lines);

    // What the user is told about the plan: teams without a row, rows without a team, and the
    // tours each team missed. Several missed tours are joined in one entry, as in "Дельта: тур 1,
    // 3".
    const RatingReport report = ReportRating(plan);
    QCOMPARE(report.Unmatched, QStringList{"Дельта"});
    QCOMPARE(report.Unplayed, QStringList{"5004 Омега (Псков)"});
    QCOMPARE(report.Absent, (QStringList{"Гамма: тур 2", "Дельта: тур 1, 3"}));
}

void TestRatingTable::xlsxCellTypes() {
    // The site reads IDs, question numbers and marks as numbers, names and cities as text.
    const RatingPlan plan = PlanRating(EveningTours(), EveningTemplate());
    const QByteArray book = RatingXlsx(BuildRatingSheet(plan, RatingLayout::AllQuestions));
    const QByteArray workbook = unzipEntry(book, "xl/workbook.xml");
    QVERIFY2(workbook.contains("<sheet name=\"Worksheet\""), workbook.constData());
    const QByteArray sheet = unzipEntry(book, "xl/worksheets/sheet1.xml");
    // Text cells hold an index into the shared strings, so for them only the type is checked; for
    // numbers the value is part of the pattern. Row 5 is Дельта's, the last of the four teams
    // below the header.
    for (const char* cell :
         {"<c r=\"A1\" s=\"1\" t=\"s\">", "<c r=\"D1\" s=\"1\"><v>1</v>", "<c r=\"A2\"><v>5001</v>",
          "<c r=\"B2\" t=\"s\">", "<c r=\"C2\" t=\"s\">", "<c r=\"D2\"><v>1</v>",
          "<c r=\"E2\"><v>0</v>", "<c r=\"B5\" t=\"s\">"})
        QVERIFY2(sheet.contains(cell), cell);
    // Дельта, whom the template lacks, has no ID; its number in the files may be another's.
    QVERIFY2(!sheet.contains("<c r=\"A5\""), "an ID for a team the template lacks");
    QVERIFY2(!sheet.contains("<c r=\"C5\""), "an empty city is no cell");
}

// Each expected width is the longest line in the column plus two characters. In the first case
// that is 8 + 2 for "12345678", 6 + 2 for "Москва", 1 + 2 for the single digits and 2 + 2 for
// "10".
void TestRatingTable::xlsxLayout_data() {
    QTest::addColumn<QStringList>("rows"); // cells by '|', a number in '#'
    QTest::addColumn<QString>("widths");   // of the columns, in characters
    QTest::newRow("evening") << QStringList{"Team ID|Название|Город|#1|#2|#10",
                                            "#5001|Alpha|Москва|#1|#0|#1",
                                            "#12345678|Дельта||#0|#1|#0"}
                             << "10,10,8,3,3,4";
    // The name of 1000 letters stops at the cap of 60. The city of two lines is measured by its
    // longer line, 5 + 2, and not by its whole length.
    QTest::newRow("long and multi-line texts")
        << QStringList{"Team ID|Название|Город", "#1|" + QString(1000, u'н') + "|Много\nстрок"}
        << "9,60,7";
}

void TestRatingTable::xlsxLayout() {
    // Opened in a spreadsheet: the header bold and in sight, each column as wide as what it shows.
    QFETCH(QStringList, rows);
    QFETCH(QString, widths);
    RatingSheet sheet;
    for (const QString& line : rows) {
        std::vector<RatingCell> row;
        // "#" makes a number, an empty piece a cell without a value, and anything else a text. An
        // empty city must therefore stay between its two bars.
        for (const QString& cell : line.split(u'|'))
            row.push_back(cell.startsWith(u'#')
                              ? RatingCell{RatingCell::Number, cell.sliced(1).toDouble(), {}}
                          : cell.isEmpty() ? RatingCell{}
                                           : RatingCell{RatingCell::Text, 0, cell});
        sheet.Rows.push_back(row);
    }
    const QByteArray book = RatingXlsx(sheet);
    const QByteArray xml = unzipEntry(book, "xl/worksheets/sheet1.xml");
    QStringList got;
    // Stored with the cell's padding of 5 pixels over a digit's 7.
    QXmlStreamReader cols(xml);
    while (!cols.atEnd()) {
        if (cols.readNext() != QXmlStreamReader::StartElement || cols.name() != u"col")
            continue;
        const QXmlStreamAttributes a = cols.attributes();
        const double width = a.value(QStringLiteral("width")).toDouble() - 5.0 / 7;
        // One col element may cover a run of equal columns, from min to max, so its width is
        // repeated for each of them. The result does not depend on how the writer groups columns.
        for (int c = a.value(QStringLiteral("min")).toInt();
             c <= a.value(QStringLiteral("max")).toInt(); ++c)
            got << QString::number(qRound(width));
    }
    QCOMPARE(got.join(u','), widths);
    // The pane is split below row 1 and frozen, which keeps the header in view while the rows
    // scroll.
    QVERIFY2(xml.contains("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                          "state=\"frozen\"/>"),
             xml.constData());
    // The header's cells bold, the rest plain.
    QVERIFY2(xml.contains("<c r=\"A1\" s=\"1\" t=\"s\">") && xml.contains("<c r=\"B1\" s=\"1\"") &&
                 !xml.contains("<c r=\"A2\" s="),
             xml.constData());
    // Style 1 on the header cells is only a number; the stylesheet has to contain a bold font for
    // it to mean anything.
    const QByteArray styles = unzipEntry(book, "xl/styles.xml");
    QVERIFY2(styles.contains("<font><b/>"), styles.constData());
}

void TestRatingTable::csvQuoting() {
    // Without a template: the number as ID where it is a whole number, the name as the first
    // file spells it, no city.
    const RatingTour tour = ReadRatingTour(
        WriteFile(QStringLiteral("t.tour"),
                  TourBytes(2, {{"Сова, \"ночная\"", "10"}, {"Бета", "01"}, {"Гамма", "11"}},
                            {QStringLiteral("12"), QStringLiteral("12a"), QStringLiteral("007")})));
    // With an empty template the numbers from the file serve as IDs: "12" is taken, while "12a"
    // and "007" leave the column empty.
    const RatingSheet sheet = BuildRatingSheet(PlanRating({tour}, {}), RatingLayout::AllQuestions);
    QCOMPARE(RatingCsv(sheet), QByteArray("\xEF\xBB\xBFTeam ID,Название,Город,1,2\r\n"
                                          "12,\"Сова, \"\"ночная\"\"\",,1,0\r\n"
                                          ",Бета,,0,1\r\n"
                                          ",Гамма,,1,1\r\n"));
}

// Both tables differ in a single cell, Сова's third, the one dispute still open. "X" stands for
// the removed question in both, and a declined dispute is 0 under either setting.
void TestRatingTable::juryMarks_data() {
    QTest::addColumn<bool>("asMisses");
    QTest::addColumn<QByteArray>("csv");
    QTest::newRow("open disputes as misses")
        << true
        << QByteArray("\xEF\xBB\xBFTeam ID,Название,Город,1,2,3\r\n"
                      "1,Сова,,1,X,0\r\n"
                      "2,Бета,,0,X,1\r\n"
                      "3,Гамма,,0,X,0\r\n");
    QTest::newRow("open disputes left empty")
        << false
        << QByteArray("\xEF\xBB\xBFTeam ID,Название,Город,1,2,3\r\n"
                      "1,Сова,,1,X,\r\n"
                      "2,Бета,,0,X,1\r\n"
                      "3,Гамма,,0,X,0\r\n");
}

// The jury's marks from the file: a removed question is "X" in every team's cell; a dispute the
// jury has not ruled on is counted, and written as 0 or left empty; a ruled one as the file has
// it (accepted: 1, declined: 0).
void TestRatingTable::juryMarks() {
    // Marks shorter than the tour are filled with misses, so Сова's "11" stands for 1, 1, 0 and
    // Гамма has no points at all.
    QFETCH(bool, asMisses);
    QFETCH(QByteArray, csv);
    TourData data;
    QVERIFY(TourFormat::Read(TourBytes(3, {{"Сова", "11"}, {"Бета", "011"}, {"Гамма", ""}}),
                             TourFormat::ReadPart::Whole, data) == TourFormat::ReadStatus::Read);
    TourJury::Marks jury;
    // Questions count from zero and teams from one: this removes the second question, and the
    // dispute {2, 1, …} is about the third question of the first team, Сова.
    jury.Removed = {1};
    jury.Disputes = {{2, 1, QStringLiteral("Пушкин")},
                     {2, 2, QStringLiteral("пушкин")},
                     {2, 3, QStringLiteral("Гоголь")},
                     {0, 3, QStringLiteral("Ёж")}};
    // A ruling is tied to a question and the folded text of an answer, not to a team. The key of
    // "еж" therefore covers Гамма's "Ёж"; if it did not, that dispute would count as open and the
    // number below would be 2. A ruling may also be recorded and still be Open, with a remark
    // only.
    jury.Rulings = {{2, TourJury::Key(u"Пушкин"), TourJury::Verdict::Open, QStringLiteral("ждём")},
                    {2, TourJury::Key(u"Гоголь"), TourJury::Verdict::Declined, {}},
                    {0, TourJury::Key(u"еж"), TourJury::Verdict::Declined, {}}};
    // Put stores the jury's marks among the tour's extras, so it has to precede Write: only then
    // are they in the file that ReadRatingTour opens.
    TourJury::Put(jury, data.Extras);
    const RatingTour tour =
        ReadRatingTour(WriteFile(QStringLiteral("t.tour"), TourFormat::Write(data)));
    RatingPlan plan = PlanRating({tour}, {});
    // Beta's answer was taken already: only the owl's is open.
    QCOMPARE(OpenDisputes(plan), 1);
    // Set before the sheet is built, since the cells are decided there. The count of open disputes
    // is taken earlier and does not involve this choice.
    plan.OpenDisputesAsMisses = asMisses;
    QCOMPARE(RatingCsv(BuildRatingSheet(plan, RatingLayout::AllQuestions)), csv);
}

// What a cell becomes in the CSV. The first character decides whether a text gets an apostrophe,
// and such a field is also quoted as a whole, even where, as with "+1+2", nothing else in it calls
// for quotes.
void TestRatingTable::csvTextCells_data() {
    QTest::addColumn<RatingCell>("cell");
    QTest::addColumn<QByteArray>("field");
    const auto text = [](const QString& s) { return RatingCell{RatingCell::Text, 0, s}; };
    // A spreadsheet opening the file would run these as formulas: the apostrophe keeps them text.
    QTest::newRow("=") << text("=HYPERLINK(\"http://x\",\"Сова\")")
                       << QByteArray("\"'=HYPERLINK(\"\"http://x\"\",\"\"Сова\"\")\"");
    QTest::newRow("+") << text("+1+2") << QByteArray("\"'+1+2\"");
    // The same characters appear as a number in the last row of this table and stay bare there:
    // the type of the cell matters, not its look.
    QTest::newRow("-") << text("-5") << QByteArray("\"'-5\"");
    QTest::newRow("@") << text("@SUM(A1:A2)") << QByteArray("\"'@SUM(A1:A2)\"");
    QTest::newRow("tab") << text("\t=1") << QByteArray("\"'\t=1\"");
    QTest::newRow("CR") << text("\r=1") << QByteArray("\"'\r=1\"");
    QTest::newRow("plain name") << text("Сова") << QByteArray("Сова");
    // The sign is not in first place, so the name is written unchanged.
    QTest::newRow("= inside") << text("Сова=1-2") << QByteArray("Сова=1-2");
    QTest::newRow("LF inside") << text("Сова\nночная") << QByteArray("\"Сова\nночная\"");
    // Three control characters, each replaced by U+FFFD and not dropped, so the reader can see
    // that something stood there. Tabs, CR and LF are not treated this way, as the rows above
    // show.
    QTest::newRow("control characters") << text(QStringLiteral("Со\x01ва\x7f") + QChar(0x85))
                                        << QByteArray("Со\xEF\xBF\xBDва\xEF\xBF\xBD\xEF\xBF\xBD");
    // Numbers are not text: a mark, a whole-number ID, a negative number as they are.
    QTest::newRow("mark") << RatingCell{RatingCell::Number, 1, {}} << QByteArray("1");
    QTest::newRow("ID") << RatingCell{RatingCell::Number, 5001, {}} << QByteArray("5001");
    QTest::newRow("negative number") << RatingCell{RatingCell::Number, -5, {}} << QByteArray("-5");
}

void TestRatingTable::csvTextCells() {
    QFETCH(RatingCell, cell);
    QFETCH(QByteArray, field);
    RatingSheet sheet;
    // The cell stands between a number and an empty cell, so the separators on both of its sides
    // are checked too; the empty one adds nothing after its comma.
    sheet.Rows.push_back({RatingCell{RatingCell::Number, 7, {}}, cell, RatingCell{}});
    // The literal is broken after the byte-order mark on purpose: written together, the 7 would be
    // read as a further hex digit of the last escape.
    QCOMPARE(RatingCsv(sheet), "\xEF\xBB\xBF"
                               "7," +
                                   field + ",\r\n");
}

void TestRatingTable::xlsxTextsStayText() {
    // A workbook keeps every text a string: "=1+2" is not a formula there, nor given an apostrophe.
    RatingSheet sheet;
    // A header of its own puts the tested cells on row 2, away from the style that row 1 carries.
    sheet.Rows.push_back({{RatingCell::Text, 0, QStringLiteral("Team ID")}});
    const QStringList texts{"=1+2", "-5", "@x", "+7"};
    std::vector<RatingCell> row;
    for (const QString& t : texts)
        row.push_back({RatingCell::Text, 0, t});
    row.push_back({RatingCell::Number, -3, {}});
    sheet.Rows.push_back(row);
    const QByteArray book = RatingXlsx(sheet);
    const QByteArray xml = unzipEntry(book, "xl/worksheets/sheet1.xml");
    for (const char* cell : {"<c r=\"A2\" t=\"s\">", "<c r=\"B2\" t=\"s\">", "<c r=\"C2\" t=\"s\">",
                             "<c r=\"D2\" t=\"s\">", "<c r=\"E2\"><v>-3</v>"})
        QVERIFY2(xml.contains(cell), cell);
    // An f element is how a worksheet stores a formula. This check follows the positive ones, as
    // it would also hold for an entry that could not be read.
    QVERIFY2(!xml.contains("<f>"), xml.constData());
    // Reading back gives the texts without an apostrophe, unlike the CSV, where one is needed to
    // keep them from being run.
    QCOMPARE(linesOf(ReadXlsxCells(book)), (QStringList{"Team ID", "=1+2,-5,@x,+7,-3"}));
}

// A cell holds at most 32,767 UTF-16 units. Longer texts are cut, and each cut is reported as the
// team and the column; a text of exactly that length passes without a report.
void TestRatingTable::longTextsCut_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("city");
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<int>("cityLength");
    QTest::addColumn<QStringList>("cut");
    QTest::newRow("40,000-character city")
        << "Альфа" << QString(40'000, u'г') << 5 << 32'767 << QStringList{"Альфа: Город"};
    // A character of two UTF-16 units is not split.
    QTest::newRow("emoji across the limit")
        << "Альфа" << QString(32'766, u'г') + QStringLiteral("😀 и дальше") << 5 << 32'766
        << QStringList{"Альфа: Город"};
    // In the report the name is itself shortened to 40 characters and an ellipsis, or the message
    // would be as unwieldy as the cell.
    QTest::newRow("40,000-character name")
        << QString(40'000, u'н') << "Тверь" << 32'767 << 5
        << QStringList{QString(40, u'н') + QStringLiteral("…: Название")};
    QTest::newRow("at the limit") << "Альфа" << QString(32'767, u'г') << 5 << 32'767
                                  << QStringList{};
}

void TestRatingTable::longTextsCut() {
    QFETCH(QString, name);
    QFETCH(QString, city);
    QFETCH(int, nameLength);
    QFETCH(int, cityLength);
    QFETCH(QStringList, cut);
    // The tour names the team briefly; the row chosen for it brings the long texts.
    RatingTemplate t;
    t.Rows.push_back({"5001", name, city});
    RatingPlan plan = PlanRating(
        {ReadRatingTour(WriteFile(QStringLiteral("t.tour"), TourBytes(1, {{"Бета", "1"}})))}, t);
    // Chosen by hand, because "Бета" matches neither long name. The report then speaks of the
    // row's name and not the tour's, as "Альфа: Город" shows.
    plan.Teams.front().Match = 0;
    const RatingSheet sheet = BuildRatingSheet(plan, RatingLayout::ByTours);
    QCOMPARE(sheet.Cut, cut);
    // Written whole as a workbook, which refuses a longer text.
    const std::vector<std::vector<QString>> cells = ReadXlsxCells(RatingXlsx(sheet));
    // The header and the single team's only tour; the next lines index into row 1 and rely on this
    // check.
    QCOMPARE(cells.size(), std::size_t(2));
    QCOMPARE(cells[1][1].size(), nameLength);
    QCOMPARE(cells[1][2].size(), cityLength);
    QVERIFY(cells[1][1] == name.left(nameLength) && cells[1][2] == city.left(cityLength));
}

// Tour files that must be refused before they yield a table. A file of another kind and one of a
// later version get the same message, as neither shows a version the reader knows.
void TestRatingTable::refusedTours_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QString version =
        QStringLiteral("Фаил имеет более новую версию, либо не является файлом приложения");
    QTest::newRow("newer version") << QByteArray("[File]\r\nFileVersion=3\r\n") << version;
    QTest::newRow("not a tournament file") << QByteArray("hello") << version;
    // The version is accepted here, so the refusal comes from the number of questions, which the
    // message quotes along with the permitted range of 1 to 250.
    QTest::newRow("no questions")
        << QByteArray("[File]\r\nFileVersion=2\r\n[Tournament]\r\nQAmount=0\r\n")
        << QStringLiteral("Число вопросов в файле (0) не подходит: таблица вмещает от 1 до 250 "
                          "вопросов.");
    // Read as bytes of the code page it would give a table of zeros and teams without IDs.
    const QString text = QStringLiteral("[File]\r\nFileVersion=2\r\n");
    // The text is a correct beginning of a tour file, so the encoding is the only reason to refuse
    // it. utf16() gives units in the machine's byte order, and the mark FF FE announces
    // little-endian ones.
    QTest::newRow("UTF-16")
        << QByteArray("\xFF\xFE") +
               QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)
        << QStringLiteral("Файл записан в кодировке UTF-16, а читаются файлы только в "
                          "Windows-1251 и UTF-8. Сохраните его в редакторе в одной из них.");
}

void TestRatingTable::refusedTours() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = WriteFile(QStringLiteral("bad.tour"), bytes);
    try {
        ReadRatingTour(path);
        QFAIL("read");
    } catch (const ETourRefused& e) {
        // The path follows the reason on a line of its own and with the platform's separators,
        // since one evening has several files and the reason alone does not tell which is at
        // fault.
        QCOMPARE(e.message(), message + u'\n' + QDir::toNativeSeparators(path));
    }
}

void TestRatingTable::oneRowForTwoTeams() {
    RatingPlan plan = PlanRating(EveningTours(), EveningTemplate());
    // Automatic matching gives a row to one team at most, so only a choice by hand can bring about
    // this clash. It is detected when the sheet is built, not when the row is assigned.
    plan.Teams.back().Match = 0; // Дельта chosen by hand for Alpha's row
    try {
        BuildRatingSheet(plan, RatingLayout::AllQuestions);
        QFAIL("built");
    } catch (const Exception& e) {
        QCOMPARE(e.message(), QStringLiteral("Команды «Alpha» и «Дельта» сопоставлены одной строке "
                                             "шаблона (5001 Alpha). Выберите для одной из них "
                                             "другую строку"));
    }
}

void TestRatingTable::sameFileRefused() {
    const std::vector<RatingTour> tours = EveningTours();
    const RatingSheet sheet =
        BuildRatingSheet(PlanRating(tours, EveningTemplate()), RatingLayout::AllQuestions);
    // Kept before the attempt: a refusal is worth something only if the file is still the same
    // afterwards, so both cases compare content as well as expecting the exception.
    const QByteArray tourBytes = TextFile::ReadAll(tours[1].Path);
    QVERIFY_THROWS_EXCEPTION(
        ESameFile, WriteRatingSheet(sheet, tours[1].Path, {tours[0].Path, tours[1].Path}, {}));
    QCOMPARE(TextFile::ReadAll(tours[1].Path), tourBytes);
    const QString tmpl = WriteFile(QStringLiteral("t.csv"), "Team ID,Название\r\n");
    // The template is guarded like the tours but passed on its own. Exception also covers types
    // derived from it, so this line does not insist on a particular one.
    QVERIFY_THROWS_EXCEPTION(Exception, WriteRatingSheet(sheet, tmpl, {}, tmpl));
    QCOMPARE(TextFile::ReadAll(tmpl), QByteArray("Team ID,Название\r\n"));
}

// Alpha and Гамма have one point, Beta and Дельта none. In "settled" Beta and Дельта hold rows 2
// and 4 and fill them in the order of the shootout, Дельта first; the others do not move. Names in
// the shootout are compared regardless of letter case.
void TestRatingTable::shootoutRowOrder_data() {
    QTest::addColumn<QString>("shootout"); // the last tour's, as stored
    QTest::addColumn<QStringList>("rows"); // the names, in the order written
    QTest::newRow("none") << QString() << QStringList{"Alpha", "Beta", "Гамма", "Дельта"};
    // The tied teams swap the rows they hold; the others stay.
    QTest::newRow("settled") << QStringLiteral("[\"дельта\",\"Beta\"]")
                             << QStringList{"Alpha", "Дельта", "Гамма", "Beta"};
    // "Омега" did not play, so the stored shootout does not fit these teams and is left aside
    // whole; the order stays that of the file.
    QTest::newRow("of a team not in the files") << QStringLiteral("[\"Омега\",\"Beta\"]")
                                                << QStringList{"Alpha", "Beta", "Гамма", "Дельта"};
}

// The rating site's table: a shootout the last tour keeps orders its teams' rows.
void TestRatingTable::shootoutRowOrder() {
    QFETCH(QString, shootout);
    QFETCH(QStringList, rows);
    RatingTour tour = ReadRatingTour(
        WriteFile(QStringLiteral("t.tour"),
                  TourBytes(1, {{"Alpha", "1"}, {"Beta", "0"}, {"Гамма", "1"}, {"Дельта", "0"}})));
    if (!shootout.isEmpty())
        tour.Data.Extras.push_back({"Shootout.1", shootout});
    const RatingSheet sheet =
        BuildRatingSheet(PlanRating({tour}, RatingTemplate{}), RatingLayout::AllQuestions);
    QStringList names;
    // Starts below the header row; column 1 holds the name, after the ID.
    for (std::size_t r = 1; r < sheet.Rows.size(); ++r)
        names << sheet.Rows[r][1].Str;
    QCOMPARE(names, rows);
}

// A main function with a core application only, so the tests run without a display. The moc file
// has to be included after it because the Q_OBJECT class is declared in this source and not in a
// header.
QTEST_GUILESS_MAIN(TestRatingTable)
#include "test_ratingtable.moc"
