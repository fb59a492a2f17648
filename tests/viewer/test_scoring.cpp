// The compute command through the main window: weights, sums, the order of places, the
// refusal, and the autosave file it leaves.
#include "AllWindows.h"
#include "GridEditing.h"
#include "ModalHelper.h"
#include "ReferenceSort.h"
#include "Standings.h"
#include "TextFile.h"
#include "TourFormat.h"
#include "ViewerFixture.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QToolTip>

namespace {

// Each row: number, name, then one text per question column.
void FillRows(const std::vector<QStringList>& rows) {
    // Row 0 is the header and column 0 holds the place, so both indexes shift by one: the first
    // text of the first entry goes to column 1, row 1. Empty texts are written too, which clears
    // what a cell held before.
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c)
            SetCell(c + 1, static_cast<int>(i) + 1, rows[i][c]);
}

// A, C and D take questions 1 and 2, and B takes question 3, so the misses per question are 1, 1
// and 3, which become the weights. C's "1" and "x" score exactly as the plus signs do, which
// leaves A, C and D tied on all sums.
std::vector<QStringList> FourTeams() {
    return {{"1", "A", "+", "+", ""},
            {"2", "B", "", "", "+"},
            {"3", "C", "1", "x", ""},
            {"4", "D", "+", "+", ""}};
}

// Names are read from column 2 in table order, top row first, so after a count that ranks the
// table this is the order of places.
QStringList Names(int teams) {
    QStringList out;
    for (int r = 1; r <= teams; ++r)
        out << Cell(2, r);
    return out;
}

// The tooltip shown over the place column's header, the top-left fixed cell.
QString PlaceHeaderTip() {
    // The failure texts returned below are not empty, so a caller expecting either the real tip or
    // no tip gets a mismatch that says which step went wrong.
    auto* corner = FrmMain->SGd->findChild<QWidget*>(QStringLiteral("SGdFixedCorner"));
    if (!corner)
        return QStringLiteral("no corner");
    // A tooltip goes a moment after it is hidden.
    QToolTip::hideText();
    // Without this wait a tooltip still fading from an earlier call would make isVisible() true at
    // the end, and its old text would pass for the answer.
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("the last tooltip stays");
    const QPoint at = corner->rect().center();
    // A help event carries both the widget position and the global one. sendEvent delivers it at
    // once, so the result can be read on the next line without running the event loop.
    QHelpEvent help(QEvent::ToolTip, at, corner->mapToGlobal(at));
    QCoreApplication::sendEvent(corner, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QStringList Column0(int teams) {
    QStringList out;
    for (int r = 1; r <= teams; ++r)
        out << Cell(0, r);
    return out;
}

} // namespace

// The tests share process-wide state: the FrmMain pointer, the settings file and the autosave
// file. A test therefore writes its settings first and creates the window after that, and init()
// and cleanup() keep one data row from leaking into the next.
class TestScoring : public QObject {
    Q_OBJECT
private slots:
    void init() { QFile::remove(AutosavePath()); }
    // Runs after each data row as well as after each plain test. By then the test's local window
    // handle is out of scope, so the global pointer is cleared and the settings are written back
    // empty.
    void cleanup() {
        FrmMain = nullptr;
        WriteSettings({});
        QFile::remove(AutosavePath());
    }

    void fourTeams_data();
    void fourTeams();
    void autosaveHoldsTheRankedTable();
    void anyTextIsAnAnswer_data();
    void anyTextIsAnAnswer();
    void noTeams();
    void oneTeam();
    void refusedWithoutAName();
    void namesTheAutosaveCannotTellApart_data();
    void namesTheAutosaveCannotTellApart();
    void secondRunChangesNothing();
    void rankingMatchesThreeStableSorts();
    void swapMovesCarriedTotals();
    void placesByTotal_data();
    void placesByTotal();
    void placesByTotalFromTheSettingsWindow();
    void countLineTellsMissLikeMarks_data();
    void countLineTellsMissLikeMarks();
};

void TestScoring::fourTeams_data() {
    QTest::addColumn<QString>("onPoints");
    QTest::addColumn<QString>("visual");
    QTest::addColumn<QList<QStringList>>("rows"); // columns 1 to 8 of rows 1 to 4
    // The last three texts are the marks taken in the tour, the total and the rating. A takes two
    // questions of weight 1 and gets 2, 2, 2; b takes the single question of weight 3 and gets 1,
    // 1, 3.
    const QStringList a{"1", "A", "+", "+", "", "2", "2", "2"};
    const QStringList b{"2", "B", "", "", "+", "1", "1", "3"};
    const QStringList c{"3", "C", "1", "x", "", "2", "2", "2"};
    const QStringList d{"4", "D", "+", "+", "", "2", "2", "2"};
    // The number of answers ranks first here: 2 for A, C and D against 1 for B. The three tied
    // teams stay in the order they were typed.
    QTest::newRow("by questions") << "1"
                                  << "1" << QList<QStringList>{a, c, d, b};
    // The rating ranks first here, so B with 3 passes the others with 2 although it took fewer
    // questions.
    QTest::newRow("by rating") << "0"
                               << "1" << QList<QStringList>{b, a, c, d};
    // With VisualSorted off the sums are still filled in, but the rows stay where they were typed.
    QTest::newRow("rows kept") << "1"
                               << "0" << QList<QStringList>{a, b, c, d};
}

void TestScoring::fourTeams() {
    QFETCH(QString, onPoints);
    QFETCH(QString, visual);
    QFETCH(QList<QStringList>, rows);
    WriteSettings({"[Main]", "ComAmount=4", "AmountQ=3", "SortedOnPoints=" + onPoints,
                   "VisualSorted=" + visual});
    auto w = NewMainWindow();
    FillRows(FourTeams());
    // Created before the click so that a message box raised by the count is caught and recorded in
    // seen; an empty list afterwards means the count was not refused.
    ModalHelper modal;
    w->Image1Click();
    QVERIFY(modal.seen.empty());
    // A weight is the number of teams that missed the question: only B missed the first two, while
    // A, C and D all missed the third.
    QCOMPARE(FrmMain->Kernel().QuestionWeights, (std::vector<quint8>{1, 1, 3}));
    for (int r = 1; r <= 4; ++r)
        QCOMPARE(Row(r, 1, 8), rows[r - 1]);
    // The place column reads 1 to 4 from the top in all three data rows, also when the rows were
    // not moved.
    QCOMPARE(Column0(4), (QStringList{"1", "2", "3", "4"}));
}

void TestScoring::autosaveHoldsTheRankedTable() {
    WriteSettings({"[Main]", "ComAmount=4", "AmountQ=3", "NameTournament=Кубок"});
    auto w = NewMainWindow();
    FillRows(FourTeams());
    w->Image1Click();
    // Builds one team's section as the file should hold it. A mark is stored as 1 or 0 whatever
    // text was typed, so C's "1" and "x" come out as 1=1 and 2=1, the same as A's plus signs.
    auto team = [](const char* name, const char* marks, const char* number, const char* sums) {
        QString s = QStringLiteral("[%1]\r\n").arg(QLatin1String(name));
        for (int q = 0; q < 3; ++q)
            s += QStringLiteral("%1=%2\r\n").arg(q + 1).arg(QLatin1Char(marks[q]));
        const QStringList v = QString::fromLatin1(sums).split(u' ');
        return s + QStringLiteral("Number=%1\r\nAmount=%2\r\nAllAmount=%3\r\nRating=%4\r\n")
                       .arg(QLatin1String(number), v[0], v[1], v[2]);
    };
    // Settings left out of the test are saved as ERROR. The team list and the sections follow the
    // ranked order A, C, D, B, while Number keeps what was typed, so B is fourth in the list with
    // Number=2.
    const QString expected = "[File]\r\nFileVersion=2\r\n[Tournament]\r\nName=Кубок\r\n"
                             "Complementary=ERROR\r\nLink=ERROR\r\nComAmount=4\r\nQAmount=3\r\n"
                             "[Commands]\r\n1=A\r\n2=C\r\n3=D\r\n4=B\r\n" +
                             team("A", "110", "1", "2 2 2") + team("C", "110", "3", "2 2 2") +
                             team("D", "110", "4", "2 2 2") + team("B", "001", "2", "1 1 3");
    // The comparison is made on encoded bytes, so the Cyrillic tournament name checks the code
    // page and the line ends are checked too.
    QCOMPARE(TextFile::ReadAll(AutosavePath()), CodePage::Encode(expected));
}

void TestScoring::anyTextIsAnAnswer_data() {
    QTest::addColumn<QString>("mark");
    QTest::newRow("blank") << " ";
    QTest::newRow("zero") << "0";
    QTest::newRow("minus") << "-";
}

// Team 2 answers both questions with the odd mark and Team 1 leaves them empty. Both weights are
// then 1, Team 2 gets 2, 2, 2 and moves to the top, and its cells keep the typed text, even a lone
// blank.
void TestScoring::anyTextIsAnAnswer() {
    QFETCH(QString, mark);
    WriteSettings({"[Main]", "ComAmount=2", "AmountQ=2"});
    auto w = NewMainWindow();
    FillRows({{"1", "Team 1", "", ""}, {"2", "Team 2", mark, mark}});
    w->Image1Click();
    QCOMPARE(FrmMain->Kernel().QuestionWeights, (std::vector<quint8>{1, 1}));
    QCOMPARE(Row(1, 1, 7), (QStringList{"2", "Team 2", mark, mark, "2", "2", "2"}));
    QCOMPARE(Row(2, 1, 7), (QStringList{"1", "Team 1", "", "", "0", "0", "0"}));
}

void TestScoring::noTeams() {
    WriteSettings({"[Main]", "ComAmount=0", "AmountQ=10"});
    auto w = NewMainWindow();
    ModalHelper modal;
    w->Image1Click();
    QVERIFY(modal.seen.empty());
    // The header row is all that is left, and an empty table is not refused: the autosave is still
    // written, with ComAmount=0 and no [Commands] section.
    QCOMPARE(w->Cells().RowCount(), 1);
    QCOMPARE(TextFile::ReadAll(AutosavePath()),
             QByteArray("[File]\r\nFileVersion=2\r\n[Tournament]\r\nName=ERROR\r\n"
                        "Complementary=ERROR\r\nLink=ERROR\r\nComAmount=0\r\nQAmount=10\r\n"));
}

void TestScoring::oneTeam() {
    WriteSettings({"[Main]", "ComAmount=1", "AmountQ=3"});
    auto w = NewMainWindow();
    FillRows({{"9", "Solo", "+", "", "+"}});
    w->Image1Click();
    // With one team a question it took was missed by nobody and weighs 0, and the one it missed
    // weighs 1. Two answers therefore give a sum of 2 but a rating of 0.
    QCOMPARE(FrmMain->Kernel().QuestionWeights, (std::vector<quint8>{0, 1, 0}));
    QCOMPARE(Row(1, 0, 8), (QStringList{"1", "9", "Solo", "+", "", "+", "2", "2", "0"}));
}

void TestScoring::refusedWithoutAName() {
    WriteSettings({"[Main]", "ComAmount=4", "AmountQ=3"});
    auto w = NewMainWindow();
    FillRows(FourTeams());
    SetCell(2, 3, QString()); // a name missing in a row with marks
    // Column 8 is the rating when there are three questions. The typed text there would be
    // overwritten if the count filled in any results before it checked the names.
    SetCell(8, 2, QStringLiteral("typed"));
    TextFile::Replace(AutosavePath(), "earlier autosave");
    // Four teams cannot give a weight above 4, so the sevens show at once whether the refused
    // count touched the weights.
    FrmMain->Kernel().QuestionWeights = {7, 7, 7};
    std::vector<QStringList> before;
    for (int r = 0; r <= 4; ++r)
        before.push_back(Row(r, 0, 8));
    ModalHelper modal;
    w->Image1Click();
    QCOMPARE(modal.seen.size(), 1u);
    QCOMPARE(Describe(modal.seen[0]),
             Describe(NoteBox(QStringLiteral("Плохая новость"),
                              QStringLiteral("Таблица не заполнена, либо заполнена неверно"))));
    for (int r = 0; r <= 4; ++r)
        QCOMPARE(Row(r, 0, 8), before[std::size_t(r)]);
    QCOMPARE(FrmMain->Kernel().QuestionWeights, (std::vector<quint8>{7, 7, 7}));
    QCOMPARE(TextFile::ReadAll(AutosavePath()), QByteArray("earlier autosave"));
}

void TestScoring::namesTheAutosaveCannotTellApart_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("refusals"); // the message's lines; empty: computed
    QTest::addColumn<QStringList>("readBack"); // the names the autosave gives back
    // The first number is the later row and the second the earlier one it repeats:
    // same.arg(3).arg(1) says that row 3 has the name of row 1.
    const QString same = QStringLiteral("Строка %1: название совпадает с названием в строке %2 "
                                        "(большие и малые буквы не различаются).");
    QTest::newRow("Cyrillic letter case") << QStringList{"Сова 5", "Ёж", "сова 5"}
                                          << QStringList{same.arg(3).arg(1)} << QStringList{};
    QTest::newRow("Ё and ё") << QStringList{"ЁЖИКИ", "ёжики", "A"}
                             << QStringList{same.arg(2).arg(1)} << QStringList{};
    QTest::newRow("bracket") << QStringList{"A", "Сова]5", "C"}
                             << QStringList{QStringLiteral(
                                    "Строка 2: в названии есть знак «]» или перевод строки.")}
                             << QStringList{};
    QTest::newRow("line break") << QStringList{"A", "B", "a\nb"}
                                << QStringList{QStringLiteral(
                                       "Строка 3: в названии есть знак «]» или перевод строки.")}
                                << QStringList{};
    QTest::newRow("the team list's own name")
        << QStringList{"A", "COMMANDS", "C"}
        << QStringList{QStringLiteral("Строка 2: название «Commands» занято самим файлом.")}
        << QStringList{};
    QTest::newRow("quoted") << QStringList{"A", "B", " \"C\" "}
                            << QStringList{QStringLiteral(
                                   "Строка 3: название заключено в кавычки.")}
                            << QStringList{};
    // Blanks at the ends are lost when the file is read back, so these two names would become one.
    // A blank at an end is accepted below as long as the trimmed name is still unique.
    QTest::newRow("same but for a blank at the end")
        << QStringList{"Сова", "Сова ", "C"} << QStringList{same.arg(2).arg(1)} << QStringList{};
    // One letter over the limit: 2048 against the 2047 that the message allows.
    QTest::newRow("too long") << QStringList{"A", QString(2048, u'я'), "C"}
                              << QStringList{QStringLiteral(
                                     "Строка 2: название длиннее 2047 знаков.")}
                              << QStringList{};
    // The check goes on after the first bad name, and the message lists the refusals in row order,
    // one to a line.
    QTest::newRow("two at once") << QStringList{"a]", "B", "b"}
                                 << QStringList{QStringLiteral("Строка 1: в названии есть знак «]» "
                                                               "или перевод строки."),
                                                same.arg(3).arg(2)}
                                 << QStringList{};
    // What the file holds passes, as the designed check lets it pass.
    QTest::newRow("a single blank")
        << QStringList{"A", " ", "C"} << QStringList{} << QStringList{"A", "", "C"};
    QTest::newRow("blanks at the ends") << QStringList{" Сова", "Сова 5 ", "C"} << QStringList{}
                                        << QStringList{"Сова", "Сова 5", "C"};
    // Only the name of the team list's section is refused; names equal to the other fixed
    // sections, in either letter case, come back unharmed, and so does an opening bracket.
    QTest::newRow("fixed section names") << QStringList{"File", "tournament", "[x"} << QStringList{}
                                         << QStringList{"File", "tournament", "[x"};
    QTest::newRow("alike but different")
        << QStringList{"Сова 5", "Сова 6", "Сoва 5"} // a Latin o in the last one
        << QStringList{} << QStringList{"Сова 5", "Сова 6", "Сoва 5"};
}

// An empty refusals list selects the second half of the test: the count must go through, and
// reading the autosave must give readBack. Otherwise the table and the earlier autosave must be
// left as they were.
void TestScoring::namesTheAutosaveCannotTellApart() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, refusals);
    QFETCH(QStringList, readBack);
    // Rows are kept in typed order so that team i in the file can be compared with names, marks
    // and numbers by the same index.
    WriteSettings({"[Main]", "ComAmount=3", "AmountQ=3", "VisualSorted=0"});
    auto w = NewMainWindow();
    // Every team a mark pattern of its own, so that mixed teams would show.
    FillRows({{"1", names[0], "+", "", ""},
              {"2", names[1], "", "+", ""},
              {"3", names[2], "+", "+", "+"}});
    TextFile::Replace(AutosavePath(), "earlier autosave");
    std::vector<QStringList> before;
    for (int r = 0; r <= 3; ++r)
        before.push_back(Row(r, 0, 8));
    ModalHelper modal;
    w->Image1Click();
    if (!refusals.isEmpty()) {
        // The list Save gives, before anything changes.
        QCOMPARE(modal.seen.size(), 1u);
        QCOMPARE(Describe(modal.seen[0]),
                 Describe(NoteBox(
                     QStringLiteral("Неверные названия команд"),
                     QStringLiteral("Подсчёт не произведён: эти названия команд нельзя записать "
                                    "в файл турнира, и автосохранение перепутало бы команды.\n\n") +
                         refusals.join(u'\n'))));
        for (int r = 0; r <= 3; ++r)
            QCOMPARE(Row(r, 0, 8), before[std::size_t(r)]);
        QCOMPARE(TextFile::ReadAll(AutosavePath()), QByteArray("earlier autosave"));
        return;
    }
    QVERIFY(modal.seen.empty());
    // Question 1 was missed by team 2, question 2 by team 1 and question 3 by both, so the weights
    // are 1, 1 and 2. Team 3 took all three: sum 3, total 3, rating 4.
    QCOMPARE(Row(3, 6, 8), (QStringList{"3", "3", "4"}));
    // Read back, every team is there once, with its own marks.
    TourData tour;
    QCOMPARE(TourFormat::Read(TextFile::ReadAll(AutosavePath()), TourFormat::ReadPart::Whole, tour),
             TourFormat::ReadStatus::Read);
    QCOMPARE(tour.Teams.size(), 3u);
    const TourMarks marks[3] = {{true, false, false}, {false, true, false}, {true, true, true}};
    for (std::size_t i = 0; i < 3; ++i) {
        QCOMPARE(tour.Teams[i].Name, readBack[qsizetype(i)]);
        QCOMPARE(tour.Teams[i].Marks, marks[i]);
        QCOMPARE(tour.Teams[i].Number, QString::number(i + 1));
    }
}

void TestScoring::secondRunChangesNothing() {
    WriteSettings({"[Main]", "ComAmount=5", "AmountQ=2"});
    auto w = NewMainWindow();
    // Three teams tie on every key; the first run decides their order, the second keeps it.
    FillRows({{"1", "T1", "+", ""},
              {"2", "T2", "", "+"},
              {"3", "T3", "+", "+"},
              {"4", "T4", "+", ""},
              {"5", "T5", "", ""}});
    // Two teams miss question 1 and three miss question 2, so the weights are 2 and 3. T3 leads
    // with two answers; T1 and T4 both have one answer and rating 2, so an unstable sort could
    // exchange them on the second run.
    w->Image1Click();
    std::vector<QStringList> first;
    for (int r = 1; r <= 5; ++r)
        first.push_back(Row(r, 1, 7));
    QCOMPARE(Row(1, 2, 2), QStringList{"T3"});
    const QByteArray saved = TextFile::ReadAll(AutosavePath());
    w->Image1Click();
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(Row(r, 1, 7), first[std::size_t(r - 1)]);
    QCOMPARE(TextFile::ReadAll(AutosavePath()), saved);
}

// The order computed in one step is the one the three stable exchange sorts give.
void TestScoring::rankingMatchesThreeStableSorts() {
    WriteSettings({"[Main]", "ComAmount=12", "AmountQ=4"});
    auto w = NewMainWindow();
    const TProKernel& k = FrmMain->Kernel();
    // The fixed seed makes the rounds the same on each run, so a failure can be repeated.
    QRandomGenerator g(5);
    for (int round = 0; round < 60; ++round) {
        const bool onPoints = round % 2 == 0;
        for (int r = 1; r <= 12; ++r) {
            SetCell(2, r, QStringLiteral("T%1").arg(r));
            // Small ranges, so that ties on one, two and all three keys all happen.
            SetCell(k.InTourCol, r, QString::number(g.bounded(3)));
            SetCell(k.RatingCol, r, QString::number(g.bounded(3)));
            // Shifted to run from -1 to 1, so that totals below zero are ranked as well.
            SetCell(k.TotalCol, r, QString::number(g.bounded(3) - 1));
            // The carried totals are distinct, 100 to 1200, and serve as labels: after sorting
            // they show whether each value followed its row, even where the rows tie on all keys.
            FrmMain->Kernel().CarriedTotals[std::size_t(r - 1)] = r * 100;
        }
        std::vector<QStringList> start;
        for (int r = 1; r <= 12; ++r)
            start.push_back(Row(r, 0, k.RatingCol));

        // Stable sorts run from the least important key to the most important. By points that
        // means total, rating, then in-tour count, so the in-tour count decides first, the rating
        // breaks its ties and the total comes last.
        for (const int col : {int(k.TotalCol), int(onPoints ? k.RatingCol : k.InTourCol),
                              int(onPoints ? k.InTourCol : k.RatingCol)})
            SortByColumn(FrmMain->Cells(), FrmMain->Kernel(), col);
        std::vector<QStringList> sorted;
        for (int r = 1; r <= 12; ++r)
            sorted.push_back(Row(r, 0, k.RatingCol));
        // This has to be a copy, because the loop below writes the starting values back into the
        // same vector.
        const std::vector<qint32> sortedCarried = FrmMain->Kernel().CarriedTotals;

        // Puts back the starting table and carried totals, so that RankTeams sorts the same input
        // as the three sorts did and not a table already in order.
        for (int r = 1; r <= 12; ++r) {
            for (int c = 0; c <= k.RatingCol; ++c)
                SetCell(c, r, start[std::size_t(r - 1)][c]);
            FrmMain->Kernel().CarriedTotals[std::size_t(r - 1)] = r * 100;
        }
        w->RankTeams(onPoints);
        for (int r = 1; r <= 12; ++r)
            QCOMPARE(Row(r, 0, k.RatingCol), sorted[std::size_t(r - 1)]);
        QCOMPARE(FrmMain->Kernel().CarriedTotals, sortedCarried);
    }
}

void TestScoring::swapMovesCarriedTotals() {
    WriteSettings({"[Main]", "ComAmount=3", "AmountQ=1"});
    auto w = NewMainWindow();
    FillRows({{"1", "A", "+"}, {"2", "B", ""}, {"3", "C", ""}});
    FrmMain->Kernel().CarriedTotals = {50, 0, 7};
    // The number, name and mark change rows together with the carried total, and the place in
    // column 0 stays: row 1 still says 1 but now holds C with 7.
    SwapTeamRows(FrmMain->Cells(), FrmMain->Kernel(), 1, 3);
    QCOMPARE(Row(1, 0, 6), (QStringList{"1", "3", "C", "", "0", "0", "0"}));
    QCOMPARE(Row(3, 0, 6), (QStringList{"3", "1", "A", "+", "0", "0", "0"}));
    QCOMPARE(FrmMain->Kernel().CarriedTotals, (std::vector<qint32>{7, 0, 50}));
    // A now stands in row 3 with 50 carried. Its question was missed by B and C, so it gets 1 in
    // the tour, 50 + 1 = 51 in total and a rating of 2.
    w->Image1Click();
    // A, answering the only question, goes first and takes its own carried total along.
    QCOMPARE(Row(1, 1, 6), (QStringList{"1", "A", "+", "1", "51", "2"}));
    QCOMPARE(Row(2, 1, 6), (QStringList{"3", "C", "", "0", "7", "0"}));
    QCOMPARE(FrmMain->Kernel().CarriedTotals, (std::vector<qint32>{50, 7, 0}));
}

// A carried the most into the tour and took nothing in it; B took both questions, C one.
void TestScoring::placesByTotal_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<std::vector<qint32>>("carried");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("hall");
    QTest::addColumn<bool>("tip");
    // The totals come to A 5 + 0 = 5, B 0 + 2 = 2 and C 1 + 1 = 2. The hall puts A first and B
    // before C on the in-tour count, while the tour alone gives B, C, A.
    const std::vector<qint32> carried{5, 0, 1};
    QTest::newRow("by the tour, the hall by the total: said")
        << "PlacesByTotal=0" << carried << "B C A"
        << "A B C" << true;
    QTest::newRow("by the total, as the hall") << "PlacesByTotal=1" << carried << "A B C"
                                               << "A B C" << false;
    QTest::newRow("by rating, then the total")
        << "SortedOnPoints=0\nPlacesByTotal=1" << carried << "A B C"
        << "A B C" << false;
    QTest::newRow("by rating in the tour: said") << "SortedOnPoints=0" << carried << "B C A"
                                                 << "A B C" << true;
    // With nothing carried the totals are just the tour's 0, 2 and 1, so both orders are B C A and
    // there is no difference to point out.
    QTest::newRow("nothing carried: the same order, nothing said")
        << "PlacesByTotal=0" << std::vector<qint32>{0, 0, 0} << "B C A"
        << "B C A" << false;
    QTest::newRow("rows by number: no places to compare") << "VisualSorted=0" << carried << "A B C"
                                                          << "A B C" << false;
}

// The places the operator reads out and the hall's agree when the table ranks by the total; where
// they do not, the place column's header says so.
void TestScoring::placesByTotal() {
    QFETCH(QString, settings);
    QFETCH(std::vector<qint32>, carried);
    QFETCH(QString, table);
    QFETCH(QString, hall);
    QFETCH(bool, tip);
    // A data row may hold several settings separated by line breaks; split turns them into
    // separate lines under [Main].
    WriteSettings(QStringList{"[Main]", "ComAmount=3", "AmountQ=2"} + settings.split(u'\n'));
    auto w = NewMainWindow();
    w->SetAlphaBlend(false);
    w->show();
    FillRows({{"1", "A", "", ""}, {"2", "B", "+", "+"}, {"3", "C", "+", ""}});
    FrmMain->Kernel().CarriedTotals = carried;
    ModalHelper modal;
    w->Image1Click();
    QVERIFY(modal.seen.empty());
    QCOMPARE(Names(3).join(u' '), table);
    QStringList shown;
    for (const StandingsTeam& t : w->PublishedStandings().Teams)
        shown << t.Name;
    QCOMPARE(shown.join(u' '), hall);
    const QString said = tip ? QStringLiteral("Места по туру; на табло — по сумме") : QString();
    // The same text is checked twice: in the model's header data, and below as the tooltip that
    // really appears over the corner widget.
    QCOMPARE(w->SGd->model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), said);
    QCOMPARE(PlaceHeaderTip(), said);
    // Undone, the count takes its word back with it.
    w->SGdEditing->Undo();
    QCOMPARE(PlaceHeaderTip(), QString());
}

void TestScoring::placesByTotalFromTheSettingsWindow() {
    WriteSettings({"[Main]", "ComAmount=3", "AmountQ=2"});
    AllWindows windows;
    // The key is absent from the settings written above, so this also checks that the option is
    // off by default.
    QVERIFY(!FrmTuning->ChBPlacesByTotal->isChecked());
    QCOMPARE(FrmTuning->ChBPlacesByTotal->text(),
             QStringLiteral("Места в таблице — по сумме всех туров"));
    FillRows({{"1", "A", "", ""}, {"2", "B", "+", "+"}, {"3", "C", "+", ""}});
    FrmMain->Kernel().CarriedTotals = {5, 0, 1};
    FrmMain->NTunings->trigger();
    FrmTuning->ChBPlacesByTotal->setChecked(true);
    QTest::mouseClick(FrmTuning->SBSaveExit, Qt::LeftButton);
    // The save is checked in three places: the file's last line, the settings in memory, and the
    // order after a count, where A's carried 5 puts it first.
    QVERIFY(TextFile::ReadAll(SettingsPath()).endsWith("NumFirstQ=1\r\nPlacesByTotal=1\r\n"));
    QVERIFY(FrmMain->Settings().PlacesByTotal);
    FrmMain->Image1Click();
    QCOMPARE(Names(3).join(u' '), QStringLiteral("A B C"));
    // Off again: the key stays in the file, as 0.
    FrmMain->NTunings->trigger();
    QVERIFY(FrmTuning->ChBPlacesByTotal->isChecked());
    FrmTuning->ChBPlacesByTotal->setChecked(false);
    QTest::mouseClick(FrmTuning->SBSaveExit, Qt::LeftButton);
    QVERIFY(TextFile::ReadAll(SettingsPath()).endsWith("NumFirstQ=1\r\nPlacesByTotal=0\r\n"));
    QVERIFY(!FrmMain->Settings().PlacesByTotal);
}

void TestScoring::countLineTellsMissLikeMarks_data() {
    QTest::addColumn<QStringList>("marks"); // the two teams' marks, "|" between questions
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("warned");
    QTest::newRow("plus signs") << QStringList{"+|", "+|+"} << "Подсчёт: взятых ответов — 3."
                                << false;
    // Four cells hold text and all count. Three read like misses: "0", "-" and " 0 ", which shows
    // that blanks around the mark do not hide it from the second number.
    QTest::newRow("a zero and a dash among them")
        << QStringList{"0|+", "-| 0 "} << "Подсчёт: взятых ответов — 4, из них «0» или «-»: 3."
        << true;
    QTest::newRow("nothing taken")
        << QStringList{"|", "|"} << "Подсчёт: взятых ответов — 0." << false;
}

// After a count the operator sees how many marks it took, and how many of them were typed as
// "0" or "-", which read like misses but count.
void TestScoring::countLineTellsMissLikeMarks() {
    QFETCH(QStringList, marks);
    QFETCH(QString, line);
    QFETCH(bool, warned);
    WriteSettings({"[Main]", "ComAmount=2", "AmountQ=2"});
    auto w = NewMainWindow();
    QVERIFY(w->LblCount->text().isEmpty());
    // Splitting on the bar keeps empty parts, so "+|" gives a plus and an empty cell, and "|"
    // gives two empty cells.
    FillRows({QStringList{"1", "A"} + marks[0].split(u'|'),
              QStringList{"2", "B"} + marks[1].split(u'|')});
    w->Image1Click();
    QCOMPARE(w->LblCount->text(), line);
    QCOMPARE(w->LblCount->toolTip(),
             warned ? QStringLiteral("Считается взятым: любой текст — ответ") : QString());
    // A new layout clears it: it told of the table as it was.
    w->SetUpTable();
    QVERIFY(w->LblCount->text().isEmpty());
}

// These tests create widgets and need an application object, which this macro sets up before
// running them.
QTEST_MAIN(TestScoring)
#include "test_scoring.moc"
