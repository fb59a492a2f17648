// The hall screen through the main window: what a count, Load and Continue publish, the order
// and the shared places, the freeze, the pages and the row height, the keys from either window,
// and the question headers' tooltips.
#include "AllWindows.h"
#include "HallWindow.h"
#include "IniFile.h"
#include "KeyScript.h"
#include "ModalHelper.h"
#include "SettingsWindow.h"
#include "StringGridModel.h"
#include "ViewerFixture.h"
#include "Widgets.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <numeric>

namespace {

// Each row "number|name|marks...", from row 1.
void Fill(const QStringList& rows) {
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(u'|');
        for (int c = 0; c < cells.size(); ++c)
            SetCell(c + 1, r + 1, cells[c]);
    }
}

// Six teams, four questions, in no order: A and B are equal on every key, so are C and D.
// Weights 3, 4, 3, 3; in-tour A 3, B 3, C 2, D 2, E 1, F 0; ratings 10, 10, 6, 6, 3, 0.
const QStringList SixTeams{"4|D|||+|+", "1|A|+|+|+|", "6|F||||",
                           "3|C|+|||+", "5|E||||+",   "2|B|+|+|+|"};

// The hall's rows as "place|number|name|in-tour|total[|rating]".
QStringList HallRows() {
    const QAbstractItemModel* m = FrmHall->SGdHall->model();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join(u'|');
    }
    return out;
}

QStringList HallTitles() {
    const QAbstractItemModel* m = FrmHall->SGdHall->model();
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

QStringList TakesRow(int row) {
    const QAbstractItemModel* m = FrmHall->SGdTakes->model();
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->index(row, c).data().toString();
    return out;
}

// The question headers' tooltips from column 2 (the team column) to the in-tour column.
QStringList HeaderTips() {
    const QAbstractItemModel* m = FrmMain->SGd->model();
    QStringList out;
    for (int c = 2; c <= FrmMain->Kernel().InTourCol; ++c)
        out << m->index(0, c).data(Qt::ToolTipRole).toString();
    return out;
}

void OpenHall() {
    if (!FrmMain->NHall->isChecked())
        FrmMain->NHall->trigger();
    QVERIFY(FrmHall);
    QVERIFY(FrmHall->isVisible());
    // Its size settled before anything is measured.
    QVERIFY(QTest::qWaitForWindowExposed(FrmHall));
    QApplication::processEvents();
}

// The hall on a whole screen, as on the projector. With one screen (as under Wine) it opens as
// a window beside the main window, which can be far smaller than the screen its rows are
// measured by: at scale 2 there, only the least window fits.
void HallFullScreen() {
    if (!FrmHall->isFullScreen())
        FrmHall->ActFullScreen->trigger();
    QVERIFY(FrmHall->isFullScreen());
}

// A tournament file of teams "name number total" for Continue.
QString TourFile(const QTemporaryDir& dir, const QStringList& teams, int questions = 3) {
    QStringList lines{"[File]",
                      "FileVersion=2",
                      "[Tournament]",
                      "Name=Кубок",
                      "Complementary=Тур 2",
                      "Link=x",
                      "ComAmount=" + QString::number(teams.size()),
                      "QAmount=" + QString::number(questions),
                      "[Commands]"};
    for (int i = 0; i < teams.size(); ++i)
        lines << QString::number(i + 1) + u'=' + teams[i].section(u' ', 0, 0);
    for (const QString& t : teams) {
        const QStringList f = t.split(u' ');
        lines << u'[' + f[0] + u']' << "Number=" + f[1] << "Amount=1"
              << "AllAmount=" + f[2] << "Rating=7";
    }
    const QString path = dir.filePath(QStringLiteral("tour1.tour"));
    WriteCp1251Lines(path, lines);
    return path;
}

// Teams in groups of the given sizes, each group sharing its places: the first group takes the
// most questions (of 24), each next one a question fewer. Then a count.
void CountGroups(const QList<int>& sizes) {
    int row = 1;
    for (int g = 0; g < sizes.size(); ++g)
        for (int i = 0; i < sizes[g]; ++i, ++row) {
            SetCell(1, row, QString::number(row));
            SetCell(2, row, QStringLiteral("Команда %1").arg(row));
            for (int q = 0; q < 24 - g; ++q)
                SetCell(3 + q, row, QStringLiteral("+"));
        }
    FrmMain->Image1Click();
}

// The rows each page of the hall shows, as "first-last" from 0, turning through them once.
QStringList Pages() {
    TFrmHall* hall = FrmHall;
    QTableView* view = hall->SGdHall;
    QStringList pages;
    for (int p = 0; p < hall->PageCount(); ++p) {
        const int first = view->rowAt(0);
        const int last = view->rowAt(view->viewport()->height() - 1);
        pages << QStringLiteral("%1-%2").arg(first).arg(last);
        // Whole rows, and only the page's.
        if (view->viewport()->height() != (last - first + 1) * hall->RowHeight())
            pages.last() += QStringLiteral(" (%1 px)").arg(view->viewport()->height());
        hall->TPageTimer();
    }
    return pages;
}

// A table of `teams` teams, each with a name, and a count.
void CountTeams(int teams) {
    QStringList rows;
    for (int i = 1; i <= teams; ++i)
        rows << QStringLiteral("%1|Команда %1|%2")
                    .arg(i)
                    .arg(i % 3 ? QStringLiteral("+") : QString());
    Fill(rows);
    FrmMain->Image1Click();
}

} // namespace

class TestHall : public QObject {
    Q_OBJECT
private slots:
    void init() { QFile::remove(AutosavePath()); }
    void cleanup() {
        WriteSettings({});
        QFile::remove(AutosavePath());
    }

    void standingsAfterCount_data();
    void standingsAfterCount();
    void carriedTotalsAfterContinue();
    void publishedOnCountNotOnTyping();
    void freeze();
    void tooltips();
    void pages_data();
    void pages();
    void rowSteps_data();
    void rowSteps();
    void rowsSurviveSettingsSave();
    void unplayedQuestions_data();
    void unplayedQuestions();
    void textGrowsWithRows();
    void stripInParts();
    void pauseAndInterval();
    void fullScreenKeys();
    void keysFromEitherWindow_data();
    void keysFromEitherWindow();
    void keepsOffTheKeyboard();
    void opensOnAnotherScreen();
    void besideMain_data();
    void besideMain();
    void openAndClose();
    void looks();
};

void TestHall::standingsAfterCount_data() {
    QTest::addColumn<QString>("onPoints");
    QTest::addColumn<QString>("visual");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("rows");
    const QStringList five{"Место", "№", "Команда", "В туре", "Всего"};
    // The tie across the third place, the last prize by default, is a shootout.
    const QStringList byPoints{
        "1–2|1|A|3|3", "1–2|2|B|3|3", "3–4|4|D — перестрелка|2|2", "3–4|3|C — перестрелка|2|2",
        "5|5|E|1|1",   "6|6|F|0|0"};
    QTest::newRow("by questions, by place") << "1"
                                            << "1" << five << byPoints;
    // The table keeps its rows; the hall still orders them, ties in the table's order.
    QTest::newRow("by questions, by number") << "1"
                                             << "0" << five << byPoints;
    QTest::newRow("by rating") << "0"
                               << "1" << (five + QStringList{"Рейт."})
                               << QStringList{"1–2|1|A|3|3|10",
                                              "1–2|2|B|3|3|10",
                                              "3–4|4|D — перестрелка|2|2|6",
                                              "3–4|3|C — перестрелка|2|2|6",
                                              "5|5|E|1|1|3",
                                              "6|6|F|0|0|0"};
}

void TestHall::standingsAfterCount() {
    QFETCH(QString, onPoints);
    QFETCH(QString, visual);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, rows);
    WriteSettings({"[Main]", "ComAmount=6", "AmountQ=4", "NameTournament=Кубок",
                   "Complementary=Тур 1", "SortedOnPoints=" + onPoints, "VisualSorted=" + visual});
    AllWindows w;
    OpenHall();
    Fill(SixTeams);
    const QStringList tableBefore = Row(1, 1, 2);
    FrmMain->Image1Click();
    QCOMPARE(HallTitles(), titles);
    QCOMPARE(HallRows(), rows);
    QCOMPARE(FrmHall->Label1->text(), QStringLiteral("Кубок"));
    QCOMPARE(FrmHall->Label2->text(), QStringLiteral("Тур 1"));
    // The table ranks as it always did.
    if (visual == u"0")
        QCOMPARE(Row(1, 1, 2), tableBefore);
    else
        QCOMPARE(Row(1, 1, 2), (QStringList{"1", "A"}));
}

// The totals carried by Continue come first; ties on the total go to the in-tour count, then
// to the rating; teams equal on all three share their places.
void TestHall::carriedTotalsAfterContinue() {
    WriteSettings({"[Main]", "ComAmount=2", "AmountQ=3"});
    const QTemporaryDir dir;
    const QString path =
        TourFile(dir, {"P 1 2", "Q 2 3", "R 3 1", "S 4 2", "T 5 0", "U 6 2", "V 7 5"});
    AllWindows w;
    OpenHall();
    ModalHelper modal;
    modal.ThenChooseFile(path);
    FrmMain->NProdolzClick();
    QCOMPARE(HallRows(), (QStringList{"1|7|V|0|5", "2|2|Q|0|3", "3–5|1|P — перестрелка|0|2",
                                      "3–5|4|S — перестрелка|0|2", "3–5|6|U — перестрелка|0|2",
                                      "6|3|R|0|1", "7|5|T|0|0"}));
    QCOMPARE(FrmHall->Label2->text(), QStringLiteral("Тур 2"));
    // Nothing is taken yet: no strip, no tooltips.
    QCOMPARE(FrmHall->SGdTakes->model()->rowCount(), 0);
    QVERIFY(FrmHall->SGdTakes->isHidden());
    QCOMPARE(HeaderTips(), QStringList(5));

    // Weights 3, 5, 5. Totals: V 5, the rest 3; in-tour T 3, R 2, S, P and U 1, Q 0;
    // ratings S 5, P and U 3.
    const QStringList marks{"+..", "...", "++.", "..+", "+++", "+..", "..."};
    for (int r = 1; r <= 7; ++r)
        for (int q = 0; q < 3; ++q)
            if (marks[r - 1][q] == u'+')
                SetCell(3 + q, r, QStringLiteral("+"));
    FrmMain->Image1Click();
    QCOMPARE(HallRows(), (QStringList{"1|7|V|0|5", "2|5|T|3|3", "3|3|R|2|3", "4|4|S|1|3",
                                      "5–6|1|P|1|3", "5–6|6|U|1|3", "7|2|Q|0|3"}));
    // The table's own order puts the in-tour count first, as designed.
    QCOMPARE(Row(1, 1, 2), (QStringList{"5", "T"}));
    QCOMPARE(Row(6, 1, 2), (QStringList{"7", "V"}));
}

void TestHall::publishedOnCountNotOnTyping() {
    WriteSettings({"[Main]", "ComAmount=6", "AmountQ=4"});
    AllWindows w;
    Fill(SixTeams);
    FrmMain->Image1Click();
    OpenHall(); // opened after the count, it shows that count
    const QStringList counted = HallRows();
    QCOMPARE(counted.first(), QStringLiteral("1–2|1|A|3|3"));
    const quint64 serial = FrmHall->StandingsSerial();

    // Marks of the next tour typed in: the hall and the tooltips stay.
    const QStringList tips = HeaderTips();
    SetCell(6, 6, QStringLiteral("+"));
    SetCell(2, 6, QStringLiteral("F2"));
    QCOMPARE(HallRows(), counted);
    QCOMPARE(HeaderTips(), tips);
    QCOMPARE(FrmHall->StandingsSerial(), serial);

    FrmMain->Image1Click();
    QVERIFY(FrmHall->StandingsSerial() > serial);
    QCOMPARE(HallRows().mid(4), (QStringList{"5–6|5|E|1|1", "5–6|6|F2|1|1"}));
}

void TestHall::freeze() {
    WriteSettings({"[Main]", "ComAmount=6", "AmountQ=4"});
    AllWindows w;
    OpenHall();
    Fill(SixTeams);
    FrmMain->Image1Click();
    const QStringList shown = HallRows();
    const quint64 serial = FrmHall->StandingsSerial();

    FrmMain->NHallFreeze->trigger();
    QVERIFY(FrmMain->NHallFreeze->isChecked());
    SetCell(6, 6, QStringLiteral("+")); // F takes question 4
    FrmMain->Image1Click();
    QCOMPARE(HallRows(), shown);
    QCOMPARE(FrmHall->StandingsSerial(), serial);
    // The table and its tooltips go on: the operator counts privately.
    QCOMPARE(HeaderTips()[4], QStringLiteral("Взяли 4 из 6 (67%), вес 2"));

    FrmMain->NHallFreeze->trigger();
    QVERIFY(FrmHall->StandingsSerial() > serial);
    QVERIFY(HallRows().contains(QStringLiteral("5–6|6|F|1|1")));
}

void TestHall::tooltips() {
    WriteSettings({"[Main]", "ComAmount=6", "AmountQ=4", "NumFirstQ=16"});
    AllWindows w;
    QCOMPARE(HeaderTips(), QStringList(6)); // nothing counted yet
    Fill(SixTeams);
    FrmMain->Image1Click();
    QCOMPARE(HeaderTips(),
             (QStringList{"", "Взяли 3 из 6 (50%), вес 3", "Взяли 2 из 6 (33%), вес 4",
                          "Взяли 3 из 6 (50%), вес 3", "Взяли 3 из 6 (50%), вес 3", ""}));
    QCOMPARE(FrmMain->Kernel().QuestionWeights, (std::vector<quint8>{3, 4, 3, 3}));
    // The header bar over the cells asks the same, so a pointer resting there shows it.
    QCOMPARE(FrmMain->SGd->model()->headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Взяли 2 из 6 (33%), вес 4"));
    // The cells' texts stay; team rows have no tooltips.
    QCOMPARE(Row(0, 3, 6), (QStringList{"16", "17", "18", "19"}));
    QVERIFY(!FrmMain->SGd->model()->index(1, 3).data(Qt::ToolTipRole).isValid());

    // The hall's strip: the numbers as the header row shows them, then the takes.
    OpenHall();
    QCOMPARE(TakesRow(0), (QStringList{"16", "17", "18", "19"}));
    QCOMPARE(TakesRow(1), (QStringList{"3", "2", "3", "3"}));

    // A new layout drops them: they describe questions no longer on the table.
    FrmMain->SetUpTable();
    QCOMPARE(HeaderTips(), QStringList(6));
}

void TestHall::pages_data() {
    QTest::addColumn<QList<int>>("groups");
    QTest::newRow("12 teams, one page") << QList<int>{3, 1, 4, 1, 3};
    QTest::newRow("60 teams in groups of 1 to 7")
        << QList<int>{1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7, 4};
    QTest::newRow("groups of most of a page") << QList<int>{14, 14, 14, 14, 14};
    QTest::newRow("a group larger than a page in the middle") << QList<int>{3, 50, 4};
    QTest::newRow("all tied") << QList<int>{60};
    QTest::newRow("255 teams") << QList<int>{5, 120, 2, 2, 126};
}

// Pages of whole rows at least a thirtieth of the screen high; teams sharing a place stand on
// one page, unless they alone are more than a page holds, and then each page they cross is full.
void TestHall::pages() {
    QFETCH(QList<int>, groups);
    const int teams = std::accumulate(groups.begin(), groups.end(), 0);
    WriteSettings({"[Main]", "ComAmount=" + QString::number(teams), "AmountQ=24"});
    AllWindows w;
    OpenHall();
    CountGroups(groups);
    TFrmHall* hall = FrmHall;
    QTableView* view = hall->SGdHall;
    QCOMPARE(hall->RowsPerScreen(), 30);
    const int minRow = static_cast<int>(std::ceil(hall->screen()->geometry().height() / 30.0));
    QVERIFY2(hall->RowHeight() >= minRow, qPrintable(QString::number(hall->RowHeight())));
    QCOMPARE(view->model()->rowCount(), teams);
    const int perPage = hall->RowsPerPage();
    QVERIFY(perPage > 0);
    QCOMPARE(hall->LblPage->isVisible(), hall->PageCount() > 1);
    // The pages turn while there is more than one, or while the strip shows its questions a part
    // at a time (as in a window narrower than a screen).
    QTableView* strip = hall->SGdTakes;
    const bool stripTurns = strip->viewport()->width() < strip->horizontalHeader()->length();
    QCOMPARE(hall->TPage->isActive(), hall->PageCount() > 1 || stripTurns);
    if (hall->PageCount() > 1) {
        // A page holds as many whole rows as fit above the strip, and its number stands in
        // the top corner.
        const int room = hall->SGdTakes->y() - view->y();
        QVERIFY(view->geometry().bottom() < hall->SGdTakes->y());
        QVERIFY(room < (perPage + 2) * hall->RowHeight() + hall->height() / 80 + 1);
        QVERIFY(hall->LblPage->geometry().bottom() < view->y());
        QCOMPARE(hall->LblPage->text(), QStringLiteral("стр. 1/%1").arg(hall->PageCount()));
    } else {
        QCOMPARE(perPage, teams);
    }

    QStringList places;
    for (int r = 0; r < teams; ++r)
        places << view->model()->index(r, 0).data().toString();
    const QStringList pages = Pages();
    const QString shown = pages.join(u' ') + QStringLiteral(", %1 a page").arg(perPage);
    QCOMPARE(hall->Page(), 1); // and round again
    int next = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList range = pages[p].split(u'-');
        const int first = range[0].toInt();
        const int last = range[1].toInt();
        const int count = last - first + 1;
        QVERIFY2(first == next && count >= 1 && count <= perPage, qPrintable(shown));
        next = last + 1;
        if (next == teams)
            continue;
        const int nextGroup = static_cast<int>(places.count(places[next]));
        if (places[last] == places[next])
            QVERIFY2(nextGroup > perPage && count == perPage,
                     qPrintable(QStringLiteral("%1 split after page %2: %3")
                                    .arg(places[next])
                                    .arg(p + 1)
                                    .arg(shown)));
        else if (count < perPage) // the next group did not fit after this page's rows
            QVERIFY2(nextGroup > perPage - count, qPrintable(shown));
    }
    QCOMPARE(next, teams);

    // A new count starts again from the first page.
    hall->TPageTimer();
    FrmMain->Image1Click();
    QCOMPARE(hall->Page(), 1);
}

void TestHall::rowSteps_data() {
    QTest::addColumn<QString>("stored"); // HallRowsPerScreen in Tablivo.ini, none when empty
    QTest::addColumn<QString>("keys");   // + for Ctrl+plus, - for Ctrl+minus
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("after"); // the key in the file afterwards
    QTest::newRow("no key: a thirtieth") << ""
                                         << "" << 30 << "";
    QTest::newRow("Ctrl+plus") << ""
                               << "+" << 26 << "26";
    QTest::newRow("to the largest and past it") << ""
                                                << "+++++++" << 12 << "12";
    QTest::newRow("smaller than a thirtieth: nothing changes") << ""
                                                               << "-" << 30 << "";
    QTest::newRow("remembered") << "19"
                                << "" << 19 << "19";
    QTest::newRow("remembered, two smaller") << "19"
                                             << "--" << 26 << "26";
    QTest::newRow("largest, one smaller") << "12"
                                          << "-" << 14 << "14";
    QTest::newRow("by hand between steps, larger") << "20"
                                                   << "+" << 19 << "19";
    QTest::newRow("by hand between steps, smaller") << "20"
                                                    << "-" << 22 << "22";
    QTest::newRow("below the range: the largest") << "5"
                                                  << "+" << 12 << "5";
    QTest::newRow("above the range: a thirtieth") << "40"
                                                  << "-" << 30 << "40";
    QTest::newRow("no number") << "x"
                               << "+" << 26 << "26";
}

// Ctrl+plus and Ctrl+minus step the least row height between a thirtieth and a twelfth of the
// screen, with more pages for taller rows; the choice is in Tablivo.ini for the next run.
void TestHall::rowSteps() {
    QFETCH(QString, stored);
    QFETCH(QString, keys);
    QFETCH(int, rows);
    QFETCH(QString, after);
    QStringList settings{"[Main]", "ComAmount=60", "AmountQ=10"};
    if (!stored.isEmpty())
        settings << "HallRowsPerScreen=" + stored;
    WriteSettings(settings);
    {
        AllWindows w;
        OpenHall();
        CountTeams(60);
        TFrmHall* hall = FrmHall;
        const int pagesBefore = hall->PageCount();
        const int perPageBefore = hall->RowsPerPage();
        const int rowsBefore = hall->RowsPerScreen();
        for (const QChar k : keys)
            (k == u'+' ? hall->ActLarger : hall->ActSmaller)->trigger();
        QCOMPARE(hall->RowsPerScreen(), rows);
        QCOMPARE(hall->RowHeight(),
                 static_cast<int>(std::ceil(hall->screen()->geometry().height() / double(rows))));
        if (rows < rowsBefore)
            QVERIFY(hall->RowsPerPage() <= perPageBefore && hall->PageCount() >= pagesBefore);
        if (rows <= rowsBefore / 2) // taller rows than half as many fit
            QVERIFY(hall->RowsPerPage() <= perPageBefore / 2 && hall->PageCount() > pagesBefore);
        QCOMPARE(hall->Page(), 1);
        const IniFile ini(SettingsPath());
        QCOMPARE(ini.ReadString(u"Main", u"HallRowsPerScreen", QString()), after);
        QCOMPARE(ini.ReadString(u"Main", u"ComAmount", QString()), QStringLiteral("60"));
    }
    AllWindows w;
    OpenHall();
    QCOMPARE(FrmHall->RowsPerScreen(), rows);
}

// The settings window writes its own keys and leaves the hall's as the hall last wrote it.
void TestHall::rowsSurviveSettingsSave() {
    WriteSettings({"[Main]", "ComAmount=6", "AmountQ=4"});
    AllWindows w;
    OpenHall();
    FrmHall->ActLarger->trigger();
    FrmHall->ActLarger->trigger();
    FrmMain->NTuningsClick();
    FrmTuning->LENameTour->setText(QStringLiteral("Кубок"));
    FrmTuning->SBSaveExitClick();
    const IniFile ini(SettingsPath());
    QCOMPARE(ini.ReadString(u"Main", u"NameTournament", QString()), QStringLiteral("Кубок"));
    QCOMPARE(ini.ReadString(u"Main", u"HallRowsPerScreen", QString()), QStringLiteral("22"));
    QCOMPARE(FrmHall->RowsPerScreen(), 22);
}

void TestHall::unplayedQuestions_data() {
    QTest::addColumn<QStringList>("marks"); // six teams, four questions
    QTest::addColumn<QStringList>("takes");
    QTest::newRow("two played, two to come")
        << QStringList{"++..", "+...", "++..", "....", "+...", "...."}
        << QStringList{"4", "2", "–", "–"};
    QTest::newRow("one nobody took, then one taken")
        << QStringList{"+...", "+.+.", "....", "....", "....", "...."}
        << QStringList{"2", "0", "1", "–"};
    QTest::newRow("counted before any answer")
        << QStringList{"....", "....", "....", "....", "....", "...."}
        << QStringList{"–", "–", "–", "–"};
    QTest::newRow("all played, the last by one team")
        << QStringList{"+...", ".+..", "..+.", "+..+", "....", "...."}
        << QStringList{"2", "1", "1", "1"};
}

// The strip shows "–" for the questions not played yet: those after the last one any team took.
void TestHall::unplayedQuestions() {
    QFETCH(QStringList, marks);
    QFETCH(QStringList, takes);
    WriteSettings({"[Main]", "ComAmount=6", "AmountQ=4"});
    AllWindows w;
    OpenHall();
    for (int r = 1; r <= 6; ++r) {
        SetCell(1, r, QString::number(r));
        SetCell(2, r, QStringLiteral("Команда %1").arg(r));
        for (int q = 0; q < 4; ++q)
            if (marks[r - 1][q] == u'+')
                SetCell(3 + q, r, QStringLiteral("+"));
    }
    FrmMain->Image1Click();
    QCOMPARE(TakesRow(0), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(TakesRow(1), takes);
}

// The numbers and the strip grow with the rows, at a thirtieth of the screen and at a twelfth:
// the strip's rows are the team rows' height and its text as large as theirs; a long name makes
// the names smaller, not the places and sums.
void TestHall::textGrowsWithRows() {
    WriteSettings({"[Main]", "ComAmount=60", "AmountQ=10"});
    AllWindows w;
    OpenHall();
    CountTeams(60);
    SetCell(2, 7, QStringLiteral("Лига выдающихся джентльменов из Коврова"));
    FrmMain->Image1Click();
    TFrmHall* hall = FrmHall;
    HallFullScreen();
    const QAbstractItemModel* m = hall->SGdHall->model();
    for (int step = 0; step < 2; ++step) {
        const int text = qRound(hall->RowHeight() * 0.62);
        const QFont names = m->index(0, 2).data(Qt::FontRole).value<QFont>();
        const QHeaderView* across = hall->SGdHall->horizontalHeader();
        const QString sizes = QStringLiteral("rows %1 px: numbers %2 px, names %3 px in %4 of %5 "
                                             "px; strip rows %6 px, text %7 px")
                                  .arg(hall->RowHeight())
                                  .arg(hall->SGdHall->font().pixelSize())
                                  .arg(names.pixelSize())
                                  .arg(across->sectionSize(2))
                                  .arg(across->length())
                                  .arg(hall->SGdTakes->rowHeight(0))
                                  .arg(hall->SGdTakes->font().pixelSize());
        // The places and sums at the row's text size, unless that would leave the names less
        // than 40 % of the width (rows of a twelfth on a 4:3 screen): then they give way only
        // as far as that.
        const bool namesAtTheirShare = across->sectionSize(2) <= std::ceil(across->length() * 0.4);
        QVERIFY2(hall->SGdHall->font().pixelSize() >= text - 1 || namesAtTheirShare,
                 qPrintable(sizes));
        // At a thirtieth the long name fits at the numbers' size; at a twelfth it gives way.
        QVERIFY2(step == 0 ? names.pixelSize() == hall->SGdHall->font().pixelSize()
                           : names.pixelSize() < hall->SGdHall->font().pixelSize(),
                 qPrintable(sizes));
        QVERIFY2(std::abs(hall->SGdTakes->rowHeight(0) - hall->RowHeight()) <= 1,
                 qPrintable(sizes));
        QVERIFY2(hall->SGdTakes->font().pixelSize() >= text - 1, qPrintable(sizes));
        QVERIFY(hall->SGdHall->horizontalHeader()->length() <= hall->width());
        // Ten questions fit across at either size.
        QCOMPARE(hall->SGdTakes->columnAt(hall->SGdTakes->viewport()->width() - 1), 9);
        for (int i = 0; i < 6; ++i)
            hall->ActLarger->trigger();
    }
    QCOMPARE(hall->RowsPerScreen(), 12);
}

// More questions than the strip can show readably (only a file holds that many): it shows
// them a part at a time, turning with the pages, also where the teams fit on one page.
void TestHall::stripInParts() {
    WriteSettings({"[Main]", "ComAmount=2", "AmountQ=3"});
    const QTemporaryDir dir;
    const QString path = TourFile(dir, {"P 1 2", "Q 2 3", "R 3 1"}, 250);
    AllWindows w;
    OpenHall();
    HallFullScreen();
    ModalHelper modal;
    modal.ThenChooseFile(path);
    FrmMain->NLoad->trigger();
    SetCell(3, 1, QStringLiteral("+"));
    FrmMain->Image1Click();
    TFrmHall* hall = FrmHall;
    QTableView* strip = hall->SGdTakes;
    QCOMPARE(strip->model()->columnCount(), 250);
    QCOMPARE(hall->PageCount(), 1);
    QVERIFY(hall->TPage->isActive());
    int next = 0;
    int parts = 0;
    while (next < 250 && parts < 250) {
        const int first = strip->columnAt(0);
        const int last = strip->columnAt(strip->viewport()->width() - 1);
        QCOMPARE(first, next);
        QVERIFY2(last >= first, qPrintable(QStringLiteral("part %1").arg(parts)));
        QVERIFY(strip->columnWidth(first) >= hall->height() / 32);
        QVERIFY(strip->geometry().right() < hall->width());
        next = last + 1;
        ++parts;
        hall->TPageTimer();
    }
    QCOMPARE(next, 250);
    QVERIFY(parts > 1);
    QCOMPARE(strip->columnAt(0), 0); // and round again
}

void TestHall::pauseAndInterval() {
    WriteSettings({"[Main]", "ComAmount=120", "AmountQ=10"});
    AllWindows w;
    OpenHall();
    CountTeams(120);
    TFrmHall* hall = FrmHall;
    QVERIFY(hall->PageCount() > 1);
    QCOMPARE(hall->PageInterval(), 8000);
    QVERIFY(hall->TPage->isActive());
    QVERIFY(!hall->LblPause->isVisible());
    hall->ActPause->trigger();
    QVERIFY(!hall->Paging());
    QVERIFY(!hall->TPage->isActive());
    QVERIFY(hall->LblPace->isVisible());
    // A small mark stands just left of the page number, on its line, while the pages stand.
    const QRect mark = hall->LblPause->geometry();
    const QRect page = hall->LblPage->geometry();
    QVERIFY(hall->LblPause->isVisible());
    QVERIFY2(mark.right() < page.right() && mark.left() > page.right() - page.width() * 2 &&
                 mark.top() >= page.top() && mark.bottom() <= page.bottom() &&
                 mark.height() < page.height(),
             qPrintable(QStringLiteral("mark %1,%2 %3x%4, page number %5,%6 %7x%8")
                            .arg(mark.x())
                            .arg(mark.y())
                            .arg(mark.width())
                            .arg(mark.height())
                            .arg(page.x())
                            .arg(page.y())
                            .arg(page.width())
                            .arg(page.height())));
    const int textLeft =
        page.right() - QFontMetrics(hall->LblPage->font()).horizontalAdvance(hall->LblPage->text());
    QVERIFY(mark.right() < textLeft);
    hall->ActPause->trigger();
    QVERIFY(hall->Paging());
    QVERIFY(hall->TPage->isActive());
    QVERIFY(!hall->LblPause->isVisible());
    hall->ActLonger->trigger();
    QCOMPARE(hall->TPage->interval(), 9000);
    for (int i = 0; i < 20; ++i)
        hall->ActShorter->trigger();
    QCOMPARE(hall->PageInterval(), TFrmHall::MinInterval);
    hall->SetPageInterval(1000000);
    QCOMPARE(hall->PageInterval(), TFrmHall::MaxInterval);
    // The keys: Space, + and −.
    QCOMPARE(hall->ActPause->shortcut(), QKeySequence(Qt::Key_Space));
    QVERIFY(hall->ActLonger->shortcuts().contains(QKeySequence(Qt::Key_Plus)));
    QVERIFY(hall->ActShorter->shortcuts().contains(QKeySequence(Qt::Key_Minus)));
    // A paused screen stays paused across a new count, its mark with it.
    hall->ActPause->trigger();
    FrmMain->Image1Click();
    QVERIFY(!hall->TPage->isActive());
    QVERIFY(hall->LblPause->isVisible());
}

void TestHall::fullScreenKeys() {
    WriteSettings({"[Main]", "ComAmount=3", "AmountQ=10"});
    AllWindows w;
    OpenHall();
    TFrmHall* hall = FrmHall;
    QCOMPARE(hall->ActFullScreen->shortcut(), QKeySequence(Qt::Key_F11));
    QCOMPARE(hall->ActLeaveFullScreen->shortcut(), QKeySequence(Qt::Key_Escape));
    // With a second screen it opens full screen there; the keys work the same either way.
    if (hall->isFullScreen())
        hall->ActLeaveFullScreen->trigger();
    QVERIFY(!hall->isFullScreen());
    hall->ActFullScreen->trigger();
    QVERIFY(hall->isFullScreen());
    QCOMPARE(hall->geometry(), hall->screen()->geometry());
    hall->ActLeaveFullScreen->trigger();
    QVERIFY(!hall->isFullScreen());
    hall->ActLeaveFullScreen->trigger(); // Esc in a window changes nothing
    QVERIFY(!hall->isFullScreen());
    // A double click on the table reaches the window, as the pointer meets it.
    QTest::mouseDClick(hall->windowHandle(), Qt::LeftButton, {},
                       hall->SGdHall->geometry().center());
    QVERIFY(hall->isFullScreen());
    hall->ActFullScreen->trigger();
    QVERIFY(!hall->isFullScreen());
}

// The main window active and its table focused. Its activateWindow() does nothing while the hall
// is active (a window of its own counts as active then), so the platform is asked directly.
bool ActivateMain() {
    FrmMain->windowHandle()->requestActivate();
    if (!QTest::qWaitFor([] { return QApplication::activeWindow() == FrmMain; }))
        return false;
    FrmMain->SGd->setFocus();
    return true;
}

// The hall as the operator finds it after keys: how it shows, its paging, its rows and pace,
// and the main window's cell 4,1, its editor and its search box.
QString HallState() {
    TFrmHall* hall = FrmHall;
    QStringList state{
        hall->isVisible() ? (hall->isFullScreen() ? "full screen" : "window") : "hidden",
        hall->Paging() ? "paging" : "paused", QStringLiteral("%1 rows").arg(hall->RowsPerScreen()),
        QStringLiteral("%1 s").arg(hall->PageInterval() / 1000),
        QStringLiteral("cell \"%1\"").arg(Cell(4, 1))};
    if (FrmMain->SGd->indexWidget(FrmMain->SGd->currentIndex()))
        state << QStringLiteral("editor");
    if (FrmMain->PnlFind->isVisible())
        state << QStringLiteral("search box");
    return state.join(QStringLiteral(", "));
}

void TestHall::keysFromEitherWindow_data() {
    QTest::addColumn<QString>("start"); // the hall: window, full screen or hidden
    QTest::addColumn<QString>("where"); // the keys go to the table or to the hall
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("state");
    const QString rest = QStringLiteral("30 rows, 8 s, cell \"\"");
    QTest::newRow("F11 from the table") << "window"
                                        << "table"
                                        << "<F11>"
                                        << "full screen, paging, " + rest;
    QTest::newRow("F11 from the table, back") << "full screen"
                                              << "table"
                                              << "<F11>"
                                              << "window, paging, " + rest;
    QTest::newRow("Space from the table") << "full screen"
                                          << "table"
                                          << "<Space>"
                                          << "full screen, paused, " + rest;
    QTest::newRow("Ctrl+plus, Ctrl+minus from the table")
        << "window"
        << "table"
        << "<Ctrl++><Ctrl++><Ctrl+->"
        << "window, paging, 26 rows, 8 s, cell \"\"";
    QTest::newRow("Ctrl+= is Ctrl+plus unshifted") << "window"
                                                   << "table"
                                                   << "<Ctrl+=>"
                                                   << "window, paging, 26 rows, 8 s, cell \"\"";
    QTest::newRow("Esc from the table leaves full screen") << "full screen"
                                                           << "table"
                                                           << "<Escape>"
                                                           << "window, paging, " + rest;
    QTest::newRow("Esc from the table, hall in a window") << "window"
                                                          << "table"
                                                          << "<Escape>"
                                                          << "window, paging, " + rest;
    QTest::newRow("Esc cancels the cell editor first") << "full screen"
                                                       << "table"
                                                       << "x<Escape>"
                                                       << "full screen, paging, " + rest;
    QTest::newRow("Esc closes the search box first") << "full screen"
                                                     << "table"
                                                     << "<Ctrl+F><Escape>"
                                                     << "full screen, paging, " + rest;
    QTest::newRow("then Esc leaves full screen") << "full screen"
                                                 << "table"
                                                 << "<Ctrl+F><Escape><Escape>"
                                                 << "window, paging, " + rest;
    QTest::newRow("Space in the cell editor is typed")
        << "full screen"
        << "table"
        << "x y<Return>"
        << "full screen, paging, 30 rows, 8 s, cell \"x y\"";
    QTest::newRow("+ on the table is a mark") << "full screen"
                                              << "table"
                                              << "+<Return>"
                                              << "full screen, paging, 30 rows, 8 s, cell \"+\"";
    QTest::newRow("hidden, Space is the table's") << "hidden"
                                                  << "table"
                                                  << " z<Return>"
                                                  << "hidden, paging, 30 rows, 8 s, cell \" z\"";
    QTest::newRow("hidden, Ctrl+plus does nothing") << "hidden"
                                                    << "table"
                                                    << "<Ctrl++>"
                                                    << "hidden, paging, " + rest;
    QTest::newRow("F8 from the table") << "full screen"
                                       << "table"
                                       << "<F8>"
                                       << "hidden, paging, " + rest;
    QTest::newRow("F8 from the hall") << "window"
                                      << "hall"
                                      << "<F8>"
                                      << "hidden, paging, " + rest;
    QTest::newRow("F11 in the hall") << "window"
                                     << "hall"
                                     << "<F11>"
                                     << "full screen, paging, " + rest;
    QTest::newRow("Esc in the hall") << "full screen"
                                     << "hall"
                                     << "<Escape>"
                                     << "window, paging, " + rest;
    QTest::newRow("Space in the hall") << "window"
                                       << "hall"
                                       << "<Space>"
                                       << "window, paused, " + rest;
    QTest::newRow("+ and Ctrl+plus in the hall") << "window"
                                                 << "hall"
                                                 << "+<Ctrl++>"
                                                 << "window, paging, 26 rows, 9 s, cell \"\"";
}

// The hall's keys work from the table as from the hall, without taking the keyboard: text boxes
// keep what they type, Esc is the table's first, + and − are marks.
void TestHall::keysFromEitherWindow() {
    QFETCH(QString, start);
    QFETCH(QString, where);
    QFETCH(QString, keys);
    QFETCH(QString, state);
    WriteSettings({"[Main]", "ComAmount=60", "AmountQ=10"});
    AllWindows w;
    OpenHall();
    CountTeams(60);
    TFrmHall* hall = FrmHall;
    if (start == u"hidden")
        FrmMain->NHall->trigger();
    else if (hall->isFullScreen() != (start == u"full screen"))
        hall->ActFullScreen->trigger();
    QWidget* to = nullptr;
    if (where == u"hall") {
        // Not qWaitForWindowActive(): a window counts as active while its transient parent, the
        // main window, is, so it would not wait for the platform to hand the hall the keyboard.
        hall->activateWindow();
        QVERIFY(QTest::qWaitFor([hall] { return QApplication::activeWindow() == hall; }));
        to = hall;
    } else {
        QVERIFY(ActivateMain());
        SetCurrentCell(4, 1);
    }
    TypeKeys(keys, to);
    QTest::qWait(20);
    QCOMPARE(HallState(), state);
    if (where == u"table")
        QCOMPARE(QApplication::activeWindow(), FrmMain);
}

// Shown, updated, turned, sized, full screen and back: the operator's window keeps the keyboard.
void TestHall::keepsOffTheKeyboard() {
    WriteSettings({"[Main]", "ComAmount=60", "AmountQ=10"});
    AllWindows w;
    OpenHall();
    // The platform takes the hint with the window; the offscreen one activates every window it
    // shows all the same, so the first showing is checked by the hint alone.
    QVERIFY(FrmHall->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(FrmHall->windowHandle()->property("_q_showWithoutActivating").toBool());
    QVERIFY(ActivateMain());
    CountTeams(60);
    TFrmHall* hall = FrmHall;
    hall->TPageTimer();
    hall->ActLarger->trigger();
    hall->ActPause->trigger();
    for (int i = 0; i < 2; ++i) {
        const bool was = hall->isFullScreen();
        hall->ActFullScreen->trigger();
        QCOMPARE(hall->isFullScreen(), !was);
        QTest::qWait(20);
        QCOMPARE(QApplication::activeWindow(), FrmMain);
    }
    FrmMain->NHallFreeze->trigger();
    FrmMain->NHallFreeze->trigger();
    QTest::qWait(20);
    QCOMPARE(QApplication::activeWindow(), FrmMain);
    QCOMPARE(QApplication::focusWidget(), FrmMain->SGd);
}

// With more than one screen, the hall opens full screen on one the main window is not on,
// and leaves the operator's window active; with one, as a window on it.
void TestHall::opensOnAnotherScreen() {
    AllWindows w;
    FrmMain->activateWindow();
    OpenHall();
    if (QGuiApplication::screens().size() < 2) {
        QVERIFY(!FrmHall->isFullScreen());
        QCOMPARE(FrmHall->screen(), FrmMain->screen());
        return;
    }
    QVERIFY(FrmHall->isFullScreen());
    QVERIFY(FrmHall->screen() != FrmMain->screen());
    QCOMPARE(FrmHall->geometry(), FrmHall->screen()->geometry());
    QVERIFY(FrmHall->testAttribute(Qt::WA_ShowWithoutActivating));
}

void TestHall::besideMain_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("hall");
    const QRect designed(-4, -4, 1032, 776);
    QTest::newRow("1920 x 1080: the right")
        << QRect(0, 0, 1920, 1040) << designed << QRect(1028, 0, 892, 1040);
    QTest::newRow("main window moved right: the left")
        << QRect(0, 0, 1920, 1040) << QRect(900, 100, 1032, 776) << QRect(0, 0, 900, 1040);
    QTest::newRow("1280 x 1024: below")
        << QRect(0, 0, 1280, 1024) << designed << QRect(0, 772, 1280, 252);
    QTest::newRow("1366 x 768: the narrow right")
        << QRect(0, 0, 1366, 728) << designed << QRect(1028, 0, 338, 728);
    QTest::newRow("a second screen's place: the larger part")
        << QRect(1920, 0, 1280, 1024) << QRect(1920, 0, 800, 600) << QRect(1920, 600, 1280, 424);
    QTest::newRow("1024 x 768 filled: the corner")
        << QRect(0, 0, 1024, 768) << designed << QRect(784, 588, 240, 180);
    QTest::newRow("1280 x 800: the narrow right")
        << QRect(0, 0, 1280, 800) << designed << QRect(1028, 0, 252, 800);
    QTest::newRow("1152 x 864, no room: the corner")
        << QRect(0, 0, 1152, 864) << designed << QRect(912, 684, 240, 180);
    QTest::newRow("a screen smaller than the least window")
        << QRect(0, 0, 200, 150) << QRect(0, 0, 100, 100) << QRect(0, 0, 200, 150);
}

// On the main window's one screen the hall opens beside it, where the table stays in sight.
void TestHall::besideMain() {
    QFETCH(QRect, available);
    QFETCH(QRect, main);
    QFETCH(QRect, hall);
    QCOMPARE(TFrmHall::BesideMain(available, main), hall);
}

void TestHall::openAndClose() {
    AllWindows w;
    const QList<QAction*> bar = FrmMain->MM->actions();
    QCOMPARE(bar.indexOf(FrmMain->NView->menuAction()), bar.indexOf(FrmMain->NTunings) + 1);
    QCOMPARE(FrmMain->NView->title(), QStringLiteral("&Вид"));
    QCOMPARE(FrmMain->NView->actions(),
             (QList<QAction*>{FrmMain->NHall, FrmMain->NHallFreeze, FrmMain->NWebShare}));
    QCOMPARE(FrmMain->NHall->text(), QStringLiteral("Табло для зала"));
    QCOMPARE(FrmMain->NHallFreeze->text(), QStringLiteral("Не обновлять табло"));
    QVERIFY(FrmMain->NHall->isCheckable() && FrmMain->NHallFreeze->isCheckable());
    QVERIFY(!FrmMain->NHall->shortcut().isEmpty());

    QVERIFY(!FrmHall);
    FrmMain->NHall->trigger();
    QVERIFY(FrmHall && FrmHall->isVisible());
    QCOMPARE(FrmHall->objectName(), QStringLiteral("FrmHall"));
    QVERIFY(FrmHall->isWindow());
    // Before any count the headings stand alone.
    QCOMPARE(FrmHall->Label1->text(), FrmMain->Label1->text());
    FrmMain->NHall->trigger();
    QVERIFY(!FrmHall->isVisible());
    FrmMain->NHall->trigger();
    QVERIFY(FrmHall->isVisible());
    FrmHall->close();
    QVERIFY(!FrmHall->isVisible());
    QVERIFY(!FrmMain->NHall->isChecked());
}

void TestHall::looks() {
    WriteSettings({"[Main]", "ComAmount=6", "AmountQ=4", "FormColor=255"});
    AllWindows w;
    OpenHall();
    HallFullScreen();
    QCOMPARE(FrmHall->palette().color(QPalette::Window), ColorFromValue(255));
    Fill(SixTeams);
    FrmMain->Image1Click();
    // Places 1 to 3 (shared ones included) are set apart, each its own way; the rest are not.
    const QAbstractItemModel* m = FrmHall->SGdHall->model();
    const QVariant first = m->index(0, 2).data(Qt::BackgroundRole);
    const QVariant third = m->index(2, 2).data(Qt::BackgroundRole);
    QVERIFY(first.isValid() && third.isValid());
    QCOMPARE(m->index(1, 2).data(Qt::BackgroundRole), first);
    QVERIFY(first != third);
    QVERIFY(!m->index(4, 2).data(Qt::BackgroundRole).isValid());
    // Large, and whole: every column fits the window.
    QVERIFY2(FrmHall->SGdHall->font().pixelSize() >= FrmHall->RowHeight() / 3,
             qPrintable(QStringLiteral("%1 px in rows of %2 px, %3 wide")
                            .arg(FrmHall->SGdHall->font().pixelSize())
                            .arg(FrmHall->RowHeight())
                            .arg(FrmHall->width())));
    QVERIFY(FrmHall->SGdHall->horizontalHeader()->length() <= FrmHall->width());
    // The teams on one page in tall rows: the strip as tall.
    QVERIFY2(std::abs(FrmHall->SGdTakes->rowHeight(0) - FrmHall->RowHeight()) <= 1,
             qPrintable(QStringLiteral("strip rows %1 px, team rows %2 px")
                            .arg(FrmHall->SGdTakes->rowHeight(0))
                            .arg(FrmHall->RowHeight())));
}

QTEST_MAIN(TestHall)
#include "test_hall.moc"
