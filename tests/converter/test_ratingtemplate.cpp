// The template reader against files built to break it: nesting that would exhaust the stack,
// quotes that once made the reading quadratic, sparse rows that once took gigabytes, and text in
// encodings other than UTF-8 and Windows-1251.
#include "RatingFixtures.h"
#include "RatingTemplate.h"
#include "TextFile.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Joins the three fields with bars so that a failed comparison prints whole rows. A row without a
// city ends in a bar, as in "7|Бета|".
QStringList rowsOf(const RatingTemplate& t) {
    QStringList rows;
    for (const RatingRow& r : t.Rows)
        rows << r.Id + u'|' + r.Name + u'|' + r.City;
    return rows;
}

// The text goes into the XML as it is, without escaping, so callers pass none that holds "<" or
// "&".
QByteArray inlineCell(const QByteArray& ref, const QByteArray& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// Takes up row 1, so the rows a test adds start at number 2.
const QByteArray kHeaderRow = "<row r=\"1\">" + inlineCell("A1", "Team ID") +
                              inlineCell("B1", "Название") + inlineCell("C1", "Город") + "</row>";

// `strings` is the content of the shared string table, such as "<si>…</si>"; a cell of type "s"
// refers to it by index.
QByteArray xlsx(const QByteArray& rows, const QByteArray& strings = {}) {
    return MakeZip(WorkbookEntries(kHeaderRow + rows, strings));
}

// `inner` wrapped in `depth` elements named `tag`.
QByteArray nested(const QByteArray& tag, int depth, const QByteArray& inner) {
    // With tag "t", depth 2 and inner "x" this gives "<t><t>x</t></t>". Built by repetition, so
    // the depth costs the test no recursion of its own.
    return ("<" + tag + ">").repeated(depth) + inner + ("</" + tag + ">").repeated(depth);
}

QByteArray utf16(const QString& text, QStringConverter::Encoding encoding, bool bom) {
    // Without WriteBom the bytes start straight with the text, and the reader has to tell the byte
    // order from the content.
    QStringEncoder encoder(encoding,
                           bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    // The call yields a lazy object; turning it into a QByteArray here runs the encoding while
    // `encoder` still exists.
    return encoder(text);
}

const QString kCsv = QStringLiteral("Team ID,Название,Город\r\n5001,Альфа,Москва\r\n");

} // namespace

class TestRatingTemplate : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row. Replacing the pointer deletes the previous folder with its files,
    // so no row sees a file of another.
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }

    void reads_data();
    void reads();
    void refused_data();
    void refused();
    void cellsOfSparseRows();

private:
    QString Write(const QString& name, const QByteArray& bytes) const {
        TextFile::Replace(dir_->filePath(name), bytes);
        return dir_->filePath(name);
    }

    std::unique_ptr<QTemporaryDir> dir_;
};

void TestRatingTemplate::reads_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");

    const QByteArray head = "Team ID,Название,Город\r\n";
    // A quote opens a quoted field only at its start, blanks aside; elsewhere it is a character.
    QTest::newRow("csv, quotes inside a field")
        << "t.csv"
        << QByteArray(head + "1, a\"\"\"\"\",c\r\n2, \"\" \"Сова\",Тверь\r\n3,Со\"ва\"\r\n")
        << QStringList{"1|a\"\"\"\"\"|c", "2|Сова|Тверь", "3|Со\"ва\"|"};
    // 1 << 20 is 1,048,576 quotes. The field starts with "a", so they are plain characters and the
    // expected name holds them all.
    const QByteArray quotes(1 << 20, '"');
    QTest::newRow("csv, a megabyte of quotes in a field")
        << "t.csv" << QByteArray(head + "1, a" + quotes + ",c\r\n")
        << QStringList{"1|a" + QString::fromLatin1(quotes) + "|c"};

    // Each row also fills the last column; only the three the table needs are kept.
    QByteArray sparse;
    // 2000 rows reaching XFD, the 16,384th column, would be 32,768,000 cells if laid out in full,
    // while the table needs three per row.
    QStringList sparseRows;
    for (int r = 2; r <= 2001; ++r) {
        const QByteArray n = QByteArray::number(r);
        sparse += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c>" +
                  inlineCell("B" + n, "Команда " + n) + "<c r=\"XFD" + n + "\"><v>1</v></c></row>";
        // One arg() fills both %1 markers: row 2 gives "2|Команда 2|", with an empty city because
        // the row has no C cell.
        sparseRows << QStringLiteral("%1|Команда %1|").arg(r);
    }
    QTest::newRow("xlsx, sparse rows to the last column") << "t.xlsx" << xlsx(sparse) << sparseRows;
    // The five levels left out are worksheet, sheetData, row and c above and the t inside, so the
    // innermost element sits exactly at MaxDepth.
    QTest::newRow("xlsx, nesting as deep as allowed")
        << "t.xlsx"
        << xlsx("<row r=\"2\"><c r=\"A2\"><v>7</v></c><c r=\"B2\" t=\"inlineStr\">" +
                nested("is", RatingTemplateLimits::MaxDepth - 5, "<t>Бета</t>") + "</c></row>")
        << QStringList{"7|Бета|"};

    // The encoding cases below share this one expected row: the encoding and the separator must
    // not change what is read.
    const QStringList alpha{"5001|Альфа|Москва"};
    QString tabs = kCsv;
    tabs.replace(u',', u'\t');
    QTest::newRow("utf-16 LE with a byte-order mark, tabs")
        << "t.txt" << utf16(tabs, QStringConverter::Utf16LE, true) << alpha;
    QTest::newRow("utf-16 BE with a byte-order mark")
        << "t.csv" << utf16(kCsv, QStringConverter::Utf16BE, true) << alpha;
    QTest::newRow("utf-16 LE without a byte-order mark")
        << "t.csv" << utf16(kCsv, QStringConverter::Utf16LE, false) << alpha;
    QTest::newRow("utf-16 BE without a byte-order mark")
        << "t.csv" << utf16(kCsv, QStringConverter::Utf16BE, false) << alpha;
    // A stray zero byte does not make UTF-8 text UTF-16.
    QTest::newRow("utf-8 with a zero byte")
        << "t.csv" << QByteArray(kCsv.toUtf8() + '\0' + "\r\n") << alpha;
}

void TestRatingTemplate::reads() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QCOMPARE(rowsOf(ReadRatingTemplate(Write(file, bytes))), rows);
}

void TestRatingTemplate::refused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // The text spells out 100, so a change to the limit the reader reports has to be made here
    // too.
    const QString deep = QStringLiteral("В шаблоне элементы XML вложены глубже 100 уровней: такой "
                                        "файл не может быть шаблоном, он не прочитан");
    // Deep enough to overflow any stack when read recursively.
    const QByteArray runs = nested("t", 100'000, "x");
    // This case and the next two put the nesting in the places a cell's text can come from: an
    // inline string, a shared string and a value.
    QTest::newRow("nested inline string")
        << "t.xlsx"
        << xlsx("<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\" t=\"inlineStr\"><is>" + runs +
                "</is></c></row>")
        << deep;
    // Type "s" with the value 0 picks the first shared string, so the nesting lies in the string
    // table and not in the sheet.
    QTest::newRow("nested shared string")
        << "t.xlsx"
        << xlsx("<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>0</v></c></row>",
                "<si>" + runs + "</si>")
        << deep;
    QTest::newRow("nested value") << "t.xlsx"
                                  << xlsx("<row r=\"2\"><c r=\"A2\"><v>" +
                                          nested("v", 100'000, "1") + "</v></c></row>")
                                  << deep;

    // One cell is enough for the refusal: the row's own number is held against the limit of
    // 100,000, not the count of rows present.
    QTest::newRow("lone cell in the last row")
        << "t.xlsx" << xlsx("<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>")
        << QStringLiteral("В шаблоне заполнена строка № 1048576, а шаблон не бывает длиннее "
                          "100000 строк: он не прочитан");
    const QString wide =
        QStringLiteral("В строке № 2 шаблона больше 16384 столбцов: он не прочитан");
    // Cells without a reference take the next column, so 16,385 of them end one past the last
    // column, 16,384.
    QTest::newRow("xlsx, cells past the last column")
        << "t.xlsx"
        << xlsx("<row r=\"2\">" + QByteArray("<c><v>1</v></c>").repeated(16385) + "</row>") << wide;
    // The line of commas follows the header, hence number 2 in the message, and would split into
    // 1,048,577 fields.
    QTest::newRow("csv, a line of commas")
        << "t.csv" << QByteArray("Team ID,Название\r\n" + QByteArray(1 << 20, ',') + "\r\n")
        << wide;

    // 0xCD starts a two-byte sequence in UTF-8, but 0xE0 cannot continue one. The mark has already
    // claimed UTF-8, so the text is refused and not tried in another encoding.
    QTest::newRow("utf-8 mark, then a byte not in UTF-8")
        << "t.csv" << QByteArray("\xEF\xBB\xBFTeam ID,\xcd\xe0\xe7\xe2\xe0\xed\xe8\xe5\r\n")
        << QStringLiteral("Шаблон начинается с метки UTF-8, но в нём есть байты не в UTF-8: "
                          "сохраните его как CSV UTF-8");
    // Dropping one byte cuts the final line feed in half and leaves an odd number of bytes.
    QTest::newRow("utf-16 cut in the middle of a character")
        << "t.csv" << utf16(kCsv, QStringConverter::Utf16LE, true).chopped(1)
        << QStringLiteral("Шаблон записан в кодировке UTF-16, но в нём есть байты не в UTF-16: "
                          "сохраните его как CSV UTF-8");
}

void TestRatingTemplate::refused() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // QFAIL leaves the function when the file was read after all, and prints the rows that came
    // out of it.
    try {
        const RatingTemplate t = ReadRatingTemplate(Write(file, bytes));
        QFAIL(qPrintable(QStringLiteral("read: ") + rowsOf(t).join(u';')));
    } catch (const ETemplate& e) {
        QCOMPARE(e.message(), message);
    }
}

void TestRatingTemplate::cellsOfSparseRows() {
    // The tests' reader lays rows out in full, so it stops at a bounded count of cells.
    QByteArray rows;
    // 99 rows padded to 16,384 columns would be 1,622,016 cells, past the limit of 1,000,000 named
    // in the message.
    for (int r = 2; r <= 100; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) +
                "\"><v>1</v></c></row>";
    try {
        const auto cells = ReadXlsxCells(xlsx(rows));
        QFAIL(qPrintable(QStringLiteral("read %1 rows").arg(cells.size())));
    } catch (const ETemplate& e) {
        QCOMPARE(e.message(), QStringLiteral("В шаблоне больше 1000000 ячеек: он не прочитан"));
    }
    // Sparse and out of order, as a sheet may hold them: empty cells and rows in between.
    const auto cells =
        ReadXlsxCells(xlsx("<row r=\"3\"><c r=\"C3\"><v>2</v></c><c r=\"A3\"><v>1</v></c></row>"));
    // The header, the absent row 2 as an empty vector, and row 3. There A3, written after C3,
    // still comes first, and the absent B3 becomes an empty string.
    QCOMPARE(cells.size(), std::size_t(3));
    QCOMPARE(cells[1], std::vector<QString>{});
    QCOMPARE(cells[2], (std::vector<QString>{"1", "", "2"}));
}

// Runs on a QCoreApplication, as nothing here opens a window.
QTEST_GUILESS_MAIN(TestRatingTemplate)
#include "test_ratingtemplate.moc"
