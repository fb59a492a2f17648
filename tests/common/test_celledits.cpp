// The grid's edit rules without a window: pastes and fills planned on a small grid, the notes
// that report them, and what a cell takes as typed.
#include "CellEdits.h"

#include <QTest>

// Plans pastes and fills on two made-up grids and compares the plans with expected results,
// without touching a real table. Data rows of the paste tests go through Areas into
// CellEdits::PastePlan, and Described turns the planned changes back into one string, so a row
// states input and outcome as text. The notes test skips the planning and feeds NoteOn a plan
// filled in by hand. The grids answer from constants, so the tests share no state.
class TestCellEdits : public QObject {
    Q_OBJECT
private slots:
    void pastes_data();
    void pastes();
    void missMarks_data();
    void missMarks();
    void notes_data();
    void notes();
    void typedText_data();
    void typedText();
};

namespace {

// Five columns and four rows: column 0 and row 0 fixed, column 4 a sum nobody writes; cells
// hold at most three characters, and one already holds "b".
CellEdits::Grid SmallGrid() {
    // The question member is left out, so no column here is a question. Cell 2,1 holds the only
    // text, which lets a row show both an unchanged cell and a replaced one.
    return {
        5, 4, 3, [](int col, int row) { return row >= 1 && col >= 1 && col != 4; },
        [](int col, int row) { return col == 2 && row == 1 ? QStringLiteral("b") : QString(); }};
}

// Six columns and four rows: number 1, name 2, questions 3 and 4, a sum 5; question 3 of the
// first team already holds "0".
CellEdits::Grid MarksGrid() {
    // The last function marks columns 3 and 4 as questions; only there does a 0 or - count as a
    // miss. Pasting 0 over the 0 in cell 3,1 changes nothing, while leaving misses empty takes it
    // out.
    return {6,
            4,
            3,
            [](int col, int row) { return row >= 1 && col >= 1 && col != 5; },
            [](int col, int row) { return col == 3 && row == 1 ? QStringLiteral("0") : QString(); },
            [](int col) { return col == 3 || col == 4; }};
}

// "l,t,r,b;..." as areas.
std::vector<CellEdits::Area> Areas(const QString& text) {
    std::vector<CellEdits::Area> areas;
    // Skipping empty parts turns an empty selection into no areas at all. Each part must have four
    // numbers, since n[0] to n[3] are read: left, top, right and bottom, both ends included.
    for (const QString& area : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList n = area.split(u',');
        areas.push_back({n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()});
    }
    return areas;
}

// The changes in order, as "col,row>after", with ":before" after the cell when it held text.
QString Described(const std::vector<CellChange>& changes) {
    QStringList out;
    // An emptied cell ends at the sign, as in "3,1:0>". The old and new text go in through a
    // single arg call, so a percent sign and digit inside a cell would not be filled in as a place
    // marker.
    for (const CellChange& c : changes)
        out << QStringLiteral("%1,%2%3>%4")
                   .arg(c.col)
                   .arg(c.row)
                   .arg(c.before.isEmpty() ? QString() : QStringLiteral(":") + c.before, c.after);
    return out.join(u' ');
}

} // namespace

void TestCellEdits::pastes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("box"); // cells the block was laid into, "" when none
    QTest::addColumn<int>("linesOut");
    QTest::addColumn<int>("columnsOut");
    QTest::addColumn<int>("cut");
    QTest::addColumn<int>("refusedLine");
    QTest::addColumn<QString>("refusedCharacter");

    // The block is two by two, so the box is 1,1,2,2 although the selection reaches 3,3. Cell 2,1
    // already holds b and is therefore inside the box but not among the changes.
    QTest::newRow("block onto a selection starts at the cell, unchanged cells left alone")
        << "a\tb\nc\td\n"
        << 1 << 1 << "1,1,3,3"
        << "1,1>a 1,2>c 2,2>d"
        << "1,1,2,2" << 0 << 0 << 0 << 0 << "";
    QTest::newRow("CR LF, CR and LF each end a line") << "a\r\nb\rc\nd\r\n"
                                                      << 1 << 1 << ""
                                                      << "1,1>a 1,2>b 1,3>c"
                                                      << "1,1,1,3" << 1 << 0 << 0 << 0 << "";
    QTest::newRow("lines past the last row counted, blank ones too")
        << "x\ny\r\nz\r\n\r\nw" << 1 << 3 << ""
        << "1,3>x"
        << "1,3,1,3" << 4 << 0 << 0 << 0 << "";
    // Dropping one break from two leaves the line a and an empty one. The empty line still
    // stretches the box down to row 3, but changes no cell, as 1,3 was empty already.
    QTest::newRow("only one final break is dropped") << "a\n\n"
                                                     << 1 << 2 << ""
                                                     << "1,2>a"
                                                     << "1,2,1,3" << 0 << 0 << 0 << 0 << "";
    // Values 1 and 2 land in columns 2 and 3. Value 3 meets the sum, and 4 to 6 fall past the last
    // column: four left out.
    QTest::newRow("columns past the table and the sum counted")
        << "1\t2\t3\t4\t5\t6" << 2 << 1 << ""
        << "2,1:b>1 3,1>2"
        << "2,1,3,1" << 0 << 4 << 0 << 0 << "";
    // Cutting comes before the check for foreign signs: efg😀 becomes efg first, and nothing of the
    // pair is left to refuse.
    QTest::newRow("values cut to the cell, a foreign sign beyond the cut taken")
        << "abcd\tefg😀\txy" << 1 << 1 << ""
        << "1,1>abc 2,1:b>efg 3,1>xy"
        << "1,1,3,1" << 0 << 0 << 2 << 0 << "";
    // The refusal drops the whole plan: the good first line is not among the changes, and box and
    // counts stay empty although б😀x is also too long at four UTF-16 units.
    QTest::newRow("refused at its line, a surrogate pair whole") << "a\nok\tб😀x" << 1 << 1 << ""
                                                                 << ""
                                                                 << "" << 0 << 0 << 0 << 2 << "😀";
    QTest::newRow("refused for a sign in the first line") << "€\t№\tΩ" << 1 << 1 << ""
                                                          << ""
                                                          << "" << 0 << 0 << 0 << 1 << "Ω";
    // The fourth value meets the sum in column 4, and the third line would need row 4. Both
    // foreign signs are left out, and each adds one to its count.
    QTest::newRow("foreign signs where nothing is written are no refusal")
        << "a\t\t\t😀\nb\n😀" << 1 << 2 << ""
        << "1,2>a 1,3>b"
        << "1,2,3,3" << 1 << 1 << 0 << 0 << "";
    // The two areas overlap in rows, and the changes follow the rows across both: 1,2 then 3,2,
    // then 1,3 and 3,3. Column 4 is skipped without counting as left out, and a fill reports no
    // box.
    QTest::newRow("one value fills the writable cells of every area, row by row")
        << "v\r\n"
        << 1 << 1 << "3,2,4,3;1,1,1,3"
        << "1,1>v 1,2>v 3,2>v 1,3>v 3,3>v"
        << "" << 0 << 0 << 0 << 0 << "";
    QTest::newRow("one value onto one cell is a paste") << "v" << 2 << 1 << "2,1,2,1"
                                                        << "2,1:b>v"
                                                        << "2,1,2,1" << 0 << 0 << 0 << 0 << "";
    QTest::newRow("a fill is cut once, whatever it covers") << "abcdef" << 1 << 1 << "1,1,2,1"
                                                            << "1,1>abc 2,1:b>abc"
                                                            << "" << 0 << 0 << 1 << 0 << "";
    QTest::newRow("a foreign fill is refused as line 1") << "x😀" << 1 << 1 << "1,1,2,2"
                                                         << ""
                                                         << "" << 0 << 0 << 0 << 1 << "😀";
    QTest::newRow("a line break alone does nothing") << "\r\n"
                                                     << 1 << 1 << ""
                                                     << ""
                                                     << "" << 0 << 0 << 0 << 0 << "";
}

void TestCellEdits::pastes() {
    QFETCH(QString, text);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, selection);
    QFETCH(QString, changes);
    QFETCH(QString, box);
    QFETCH(int, linesOut);
    QFETCH(int, columnsOut);
    QFETCH(int, cut);
    QFETCH(int, refusedLine);
    QFETCH(QString, refusedCharacter);

    const CellEdits::Plan plan =
        CellEdits::PastePlan(text, col, row, Areas(selection), SmallGrid());
    QCOMPARE(Described(plan.changes), changes);
    QCOMPARE(plan.right < 0 ? QString()
                            : QStringLiteral("%1,%2,%3,%4")
                                  .arg(plan.left)
                                  .arg(plan.top)
                                  .arg(plan.right)
                                  .arg(plan.bottom),
             box);
    QCOMPARE(plan.linesLeftOut, linesOut);
    QCOMPARE(plan.columnsLeftOut, columnsOut);
    QCOMPARE(plan.cut, cut);
    QCOMPARE(plan.Refused(), refusedLine > 0);
    QCOMPARE(plan.refusedLine, qsizetype(refusedLine));
    QCOMPARE(plan.refusedCharacter, refusedCharacter);
}

// A checker's column of 1 and 0 (or + and -) is told apart from other marks; the plan with the
// misses empty differs from the plain one in those cells alone.
void TestCellEdits::missMarks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("asTyped");
    QTest::addColumn<QString>("empty"); // the changes with Misses::Empty

    QTest::newRow("a column of 1 and 0, a 0 already there taken out too")
        << "0\n1\n0\n"
        << 3 << 1 << "" << true << "3,2>1 3,3>0"
        << "3,1:0> 3,2>1";
    QTest::newRow("+ and - across two questions")
        << "+\t-\n-\t+" << 3 << 2 << "" << true << "3,2>+ 4,2>- 3,3>- 4,3>+"
        << "3,2>+ 4,3>+";
    QTest::newRow("numbers and names beside the marks stay")
        << "0\t-\t1\t0" << 1 << 2 << "" << true << "1,2>0 2,2>- 3,2>1 4,2>0"
        << "1,2>0 2,2>- 3,2>1";
    // The mark is recognised with blanks around it, while the plain plan writes " 0 " as it
    // stands; hence the two spaces before 4,3 in the expected string. Empty fields do not keep the
    // plan from asking.
    QTest::newRow("blanks around and empty fields")
        << " 0 \t\n\t1" << 3 << 2 << "" << true << "3,2> 0  4,3>1"
        << "4,3>1";
    QTest::newRow("one value onto questions and a name")
        << "-" << 2 << 2 << "2,2,4,3" << true << "2,2>- 3,2>- 4,2>- 2,3>- 3,3>- 4,3>-"
        << "2,2>- 2,3>-";
    QTest::newRow("only ones") << "1\n1" << 4 << 1 << "" << false << "4,1>1 4,2>1"
                               << "4,1>1 4,2>1";
    // The x turns the question off, but Misses::Empty still empties the 0. The flag is only a
    // report and does not hold the choice back.
    QTest::newRow("another mark among them") << "0\tx" << 3 << 2 << "" << false << "3,2>0 4,2>x"
                                             << "4,2>x";
    QTest::newRow("a 0 beside the questions only")
        << "0\t1" << 2 << 2 << "" << false << "2,2>0 3,2>1"
        << "2,2>0 3,2>1";
    QTest::newRow("a 00 is no mark of the two")
        << "00\t0" << 3 << 2 << "" << false << "3,2>00 4,2>0"
        << "3,2>00";
}

void TestCellEdits::missMarks() {
    QFETCH(QString, text);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, selection);
    QFETCH(bool, asked);
    QFETCH(QString, asTyped);
    QFETCH(QString, empty);

    // The same input is planned twice, first with the default handling of misses. missMarks has to
    // be the same in both plans.
    const CellEdits::Plan typed =
        CellEdits::PastePlan(text, col, row, Areas(selection), MarksGrid());
    QCOMPARE(typed.missMarks, asked);
    QCOMPARE(Described(typed.changes), asTyped);
    const CellEdits::Plan misses = CellEdits::PastePlan(text, col, row, Areas(selection),
                                                        MarksGrid(), CellEdits::Misses::Empty);
    QCOMPARE(misses.missMarks, asked);
    QCOMPARE(Described(misses.changes), empty);
    // A grid without question columns never asks.
    CellEdits::Grid plain = MarksGrid();
    plain.question = {};
    QVERIFY(!CellEdits::PastePlan(text, col, row, Areas(selection), plain).missMarks);
}

void TestCellEdits::notes_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("cut");
    QTest::addColumn<int>("refusedLine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");

    const QString partly = QStringLiteral("Вставка произведена не полностью");
    QTest::newRow("all left out")
        << 2 << 1 << 3 << 0
        << "Вставлено не всё: не поместились строки вставленного текста: 2; не поместились "
           "столбцы вставленного текста: 1; обрезаны до 2047 знаков клетки: 3."
        << partly;
    QTest::newRow("only cut") << 0 << 0 << 1 << 0
                              << "Вставлено не всё: обрезаны до 2047 знаков клетки: 1." << partly;
    QTest::newRow("refusal over the rest")
        << 2 << 0 << 1 << 3
        << "В строке 3 вставляемого текста есть знак «😀», которого нет в кодировке "
           "Windows-1251. Таблица не изменена."
        << "Вставка не произведена";
    QTest::newRow("nothing to say") << 0 << 0 << 0 << 0 << ""
                                    << "";
}

void TestCellEdits::notes() {
    QFETCH(int, lines);
    QFETCH(int, columns);
    QFETCH(int, cut);
    QFETCH(int, refusedLine);
    QFETCH(QString, text);
    QFETCH(QString, caption);

    CellEdits::Plan plan;
    plan.linesLeftOut = lines;
    plan.columnsLeftOut = columns;
    plan.cut = cut;
    plan.cutTo = 2047;
    plan.refusedLine = refusedLine;
    // The character is set for all rows, also those with refusedLine 0, which shows that the line
    // number alone decides whether a refusal is reported.
    plan.refusedCharacter = QStringLiteral("😀");
    const CellEdits::Note note = CellEdits::NoteOn(plan);
    QCOMPARE(note.text, text);
    QCOMPARE(note.caption, caption);
}

// Tab, LF and CR part cells and lines in pasted text, so typed text with one of them is not taken.
// Empty text is.
void TestCellEdits::typedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("code page signs") << "Ёлка №1 — €5" << true;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("LF") << "a\nb" << false;
    QTest::newRow("CR") << "a\rb" << false;
    QTest::newRow("sign beyond the code page") << "a😀" << false;
}

void TestCellEdits::typedText() {
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QCOMPARE(CellEdits::IsCellText(text), taken);
}

QTEST_APPLESS_MAIN(TestCellEdits)
#include "test_celledits.moc"
