// The hall screen through the main window: what a count, Load and Continue publish, the order
// and the shared places, the freeze, the pages, the keys, and the question headers' tooltips.
#include "AllWindows.h"
#include "HallWindow.h"
#include "ModalHelper.h"
#include "StringGridModel.h"
#include "ViewerFixture.h"
#include "Widgets.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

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
    void stripInParts();
    void pauseAndInterval();
    void fullScreenKeys();
    void opensOnAnotherScreen();
    void openAndClose();
    void looks();
};

void TestHall::standingsAfterCount_data() {
    QTest::addColumn<QString>("onPoints");
    QTest::addColumn<QString>("visual");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("rows");
    const QStringList five{"Место", "№", "Команда", "В туре", "Всего"};
    const QStringList byPoints{"1–2|1|A|3|3", "1–2|2|B|3|3", "3–4|4|D|2|2",
                               "3–4|3|C|2|2", "5|5|E|1|1",   "6|6|F|0|0"};
    QTest::newRow("by questions, by place") << "1"
                                            << "1" << five << byPoints;
    // The table keeps its rows; the hall still orders them, ties in the table's order.
    QTest::newRow("by questions, by number") << "1"
                                             << "0" << five << byPoints;
    QTest::newRow("by rating") << "0"
                               << "1" << (five + QStringList{"Рейт."})
                               << QStringList{"1–2|1|A|3|3|10", "1–2|2|B|3|3|10", "3–4|4|D|2|2|6",
                                              "3–4|3|C|2|2|6",  "5|5|E|1|1|3",    "6|6|F|0|0|0"};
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
    QCOMPARE(HallRows(), (QStringList{"1|7|V|0|5", "2|2|Q|0|3", "3–5|1|P|0|2", "3–5|4|S|0|2",
                                      "3–5|6|U|0|2", "6|3|R|0|1", "7|5|T|0|0"}));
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
    QTest::addColumn<int>("teams");
    QTest::newRow("12 teams") << 12;
    QTest::newRow("60 teams") << 60;
    QTest::newRow("255 teams") << 255;
}

void TestHall::pages() {
    QFETCH(int, teams);
    WriteSettings({"[Main]", "ComAmount=" + QString::number(teams), "AmountQ=10"});
    AllWindows w;
    OpenHall();
    CountTeams(teams);
    TFrmHall* hall = FrmHall;
    QTableView* view = hall->SGdHall;
    const int minRow = static_cast<int>(std::ceil(hall->screen()->geometry().height() / 30.0));
    QVERIFY2(hall->RowHeight() >= minRow, qPrintable(QString::number(hall->RowHeight())));
    QCOMPARE(view->model()->rowCount(), teams);
    const int perPage = hall->RowsPerPage();
    QVERIFY(perPage > 0);
    QCOMPARE(hall->PageCount(), (teams + perPage - 1) / perPage);
    QCOMPARE(hall->LblPage->isVisible(), hall->PageCount() > 1);
    QCOMPARE(hall->TPage->isActive(), hall->PageCount() > 1);
    if (hall->PageCount() > 1) {
        // A page holds as many whole rows as fit above the strip, and its number stands in
        // the top corner.
        const int room = hall->SGdTakes->y() - view->y();
        QVERIFY(view->geometry().bottom() < hall->SGdTakes->y());
        QVERIFY(room < (perPage + 2) * hall->RowHeight() + hall->height() / 80 + 1);
        QVERIFY(hall->LblPage->geometry().bottom() < view->y());
    } else {
        QCOMPARE(perPage, teams);
    }
    for (int p = 0; p <= hall->PageCount(); ++p) {
        const int page = p % hall->PageCount();
        const int first = page * perPage;
        const int last = std::min(teams, first + perPage) - 1;
        QCOMPARE(hall->Page(), page + 1);
        QCOMPARE(view->viewport()->height(), (last - first + 1) * hall->RowHeight());
        QCOMPARE(view->rowAt(0), first);
        QCOMPARE(view->rowAt(view->viewport()->height() - 1), last);
        if (hall->PageCount() > 1)
            QCOMPARE(hall->LblPage->text(),
                     QStringLiteral("стр. %1/%2").arg(page + 1).arg(hall->PageCount()));
        hall->TPageTimer();
    }
    // A new count starts again from the first page.
    hall->TPageTimer();
    FrmMain->Image1Click();
    QCOMPARE(hall->Page(), 1);
}

// More questions than the strip can show readably (only a file holds that many): it shows
// them a part at a time, turning with the pages, also where the teams fit on one page.
void TestHall::stripInParts() {
    WriteSettings({"[Main]", "ComAmount=2", "AmountQ=3"});
    const QTemporaryDir dir;
    const QString path = TourFile(dir, {"P 1 2", "Q 2 3", "R 3 1"}, 250);
    AllWindows w;
    OpenHall();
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
    hall->ActPause->trigger();
    QVERIFY(!hall->Paging());
    QVERIFY(!hall->TPage->isActive());
    QVERIFY(hall->LblPace->isVisible());
    hall->ActPause->trigger();
    QVERIFY(hall->Paging());
    QVERIFY(hall->TPage->isActive());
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
    // A paused screen stays paused across a new count.
    hall->ActPause->trigger();
    FrmMain->Image1Click();
    QVERIFY(!hall->TPage->isActive());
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

void TestHall::openAndClose() {
    AllWindows w;
    const QList<QAction*> bar = FrmMain->MM->actions();
    QCOMPARE(bar.indexOf(FrmMain->NView->menuAction()), bar.indexOf(FrmMain->NTunings) + 1);
    QCOMPARE(FrmMain->NView->title(), QStringLiteral("&Вид"));
    QCOMPARE(FrmMain->NView->actions(), (QList<QAction*>{FrmMain->NHall, FrmMain->NHallFreeze}));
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
}

QTEST_MAIN(TestHall)
#include "test_hall.moc"
