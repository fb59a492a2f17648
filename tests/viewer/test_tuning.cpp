// The settings window: filling at start, the colour check, the save step and leaving unsaved;
// its place on small screens and its taskbar button while it stands in for the main window.
#include "AllWindows.h"
#include "ModalHelper.h"
#include "TestFiles.h"
#include "ViewerFixture.h"
#include "Widgets.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWindow>

namespace {

// Gives the whole file as raw bytes. Any failed open yields the marker "<missing>", so one
// comparison tells an absent file from an empty one, for which readAll returns no bytes.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Builds the complete file a save is expected to write when at most the three given values differ
// from the defaults. The lines are compared byte for byte, so their order and spelling are part of
// the check: DefaultSaved("12") expects AmountQ=12 with NumFirstQ still 1.
QStringList DefaultSaved(const QString& amountQ = QStringLiteral("20"),
                         const QString& color = QStringLiteral("15780518"),
                         const QString& firstQ = QStringLiteral("1")) {
    return {"[Main]",         "ComAmount=40",       "NameTournament=ERROR", "Complementary=ERROR",
            "Link=ERROR",     "FormColor=" + color, "AmountQ=" + amountQ,   "SortedOnPoints=1",
            "VisualSorted=1", "NumFirstQ=" + firstQ};
}

// Answers the colour dialog from inside its own modal loop. The answer has to be queued before
// SpBColorClick, because that call returns only after the dialog has closed.
void ChooseColor(ModalHelper& modals, qint32 value) {
    modals.Then([value](QWidget* w) {
        auto* d = qobject_cast<QColorDialog*>(w);
        // Inside the lambda a failed check returns from the lambda alone. The failure is still
        // recorded against the running test.
        QVERIFY2(d, "expected the colour dialog");
        d->setCurrentColor(ColorFromValue(value));
        d->accept();
    });
    FrmTuning->SpBColorClick();
}

// Goes through the menu action, as an operator would, so the step from the main window to the
// settings window is exercised too. A failed check here is recorded but returns only to the
// calling test.
void Open() {
    FrmMain->NTunings->trigger();
    QVERIFY(FrmTuning->isVisible());
}

// Reads the colour from the widget's palette, not from painted pixels, so it works for windows
// that are hidden at that moment.
QColor WindowColor(const QWidget* w) {
    return w->palette().color(QPalette::Window);
}

const QString kQuestion =
    QStringLiteral("Изменилось количество команд или вопросов. Таблица будет построена заново, и "
                   "всё, что в ней набрано, пропадёт.\n\nСохранить настройки?");
// Has to stay below kQuestion: objects at namespace scope in one file are initialised in the order
// of their definitions, and this one is built from that text.
const SeenModal kQuestionBox = QuestionBox(QStringLiteral("Настройки"), kQuestion);

// Team rows from the number column to the rating column, and the carried totals.
QStringList TeamRows() {
    // Row 0 holds the headers, so the teams start at row 1. Cells are joined with a bar so that
    // empty ones still count: a blank cell followed by 0 reads "|0". The totals form one extra
    // entry at the end, which makes the list one longer than the number of teams.
    QStringList out;
    for (int r = 1; r <= FrmMain->Kernel().TeamCount; ++r)
        out << Row(r, 1, FrmMain->Kernel().RatingCol).join(u'|');
    QStringList carried;
    for (const qint32 t : FrmMain->Kernel().CarriedTotals)
        carried << QString::number(t);
    return out << carried.join(u' ');
}

} // namespace

// Qt Test runs each private slot, and a slot with a _data partner once for every row of that
// partner. The settings file is read while AllWindows is being built, so a test that needs certain
// values must call WriteSettings first. The windows are then reached through the global pointers
// for as long as that object lives.
class TestTuning : public QObject {
    Q_OBJECT
private slots:
    // An empty list leaves no settings file at all, which the tests rely on when they check that
    // nothing was saved. Doing it before and after each run keeps one row's saved values out of
    // the next.
    void init() { WriteSettings({}); }
    void cleanup() { WriteSettings({}); }

    void filling_data();
    void filling();
    void arrowsStopAtTheirRanges();
    void saveFrom20To12Questions();
    void saveKeepsOrAsksForRows_data();
    void saveKeepsOrAsksForRows();
    void leaveWithoutSaving_data();
    void leaveWithoutSaving();
    void fitsTheScreen_data();
    void fitsTheScreen();
    void standsInForTheMainWindow();
    void colorCheck_data();
    void colorCheck();
    void firstQuestionNumber_data();
    void firstQuestionNumber();
    void unwritableSettingsFile();
};

// The lines are what the file holds, and the other columns are what the window should show for
// them. Keys absent from the lines are expected at their defaults, so most rows name only the
// values they vary.
void TestTuning::filling_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("teams");
    QTest::addColumn<QString>("questions");
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("onPoints");
    QTest::addColumn<bool>("byPlace");
    QTest::newRow("defaults") << QStringList{} << "40"
                              << "20"
                              << "1" << true << true;
    QTest::newRow("saved values") << QStringList{"[Main]",           "ComAmount=7",
                                                 "AmountQ=12",       "NumFirstQ=16",
                                                 "SortedOnPoints=0", "VisualSorted=0"}
                                  << "7"
                                  << "12"
                                  << "16" << false << false;
    QTest::newRow("counts below the ranges")
        << QStringList{"[Main]", "ComAmount=0", "AmountQ=5"} << "1"
        << "10"
        << "1" << true << true;
    // The two counts treat large values differently. Thirty questions are held at the upper limit
    // of 24, while 300 teams show as 44, which is 300 less 256.
    QTest::newRow("counts above the ranges")
        << QStringList{"[Main]", "ComAmount=300", "AmountQ=30"} << "44"
        << "24"
        << "1" << true << true;
    // This is the lowest value of a 32-bit integer, 11 characters long. A number from the file is
    // shown whole, although typing into the same box is cut at three characters.
    QTest::newRow("long first number kept whole")
        << QStringList{"[Main]", "NumFirstQ=-2147483648"} << "40"
        << "20"
        << "-2147483648" << true << true;
}

void TestTuning::filling() {
    QFETCH(QStringList, lines);
    QFETCH(QString, teams);
    QFETCH(QString, questions);
    QFETCH(QString, first);
    QFETCH(bool, onPoints);
    QFETCH(bool, byPlace);
    WriteSettings(lines);
    // Built only after the file is written. The checks below run without opening the window, so
    // the filling must already have happened by the end of this construction.
    AllWindows w;
    QVERIFY(!FrmTuning->isVisible());
    QCOMPARE(FrmTuning->LEColCom->text(), teams);
    QCOMPARE(FrmTuning->LEAmountQ->text(), questions);
    QCOMPARE(FrmTuning->CBxNumQ->currentText(), first);
    QCOMPARE(FrmTuning->CBxNumQ->count(), 14);
    // The last of the 14 entries repeats the number in force, so a value such as 16 or the long
    // negative one can be found in the list as well as in the edit line.
    QCOMPARE(FrmTuning->CBxNumQ->itemText(13), first);
    QCOMPARE(FrmTuning->RBQ->isChecked(), onPoints);
    // Both buttons of each pair are checked, so a state with neither or both of them set would
    // fail.
    QCOMPARE(FrmTuning->RBRat->isChecked(), !onPoints);
    QCOMPARE(FrmTuning->RBInPosition->isChecked(), byPlace);
    QCOMPARE(FrmTuning->RBInNomber->isChecked(), !byPlace);
    QCOMPARE(FrmTuning->LENameTour->text(), FrmMain->Label1->text());
    // The name and the colour are compared with what the main window holds, not with fixed texts,
    // so the two windows are shown to agree in every row.
    QCOMPARE(FrmTuning->ColorDlg->currentColor(), ColorFromValue(FrmMain->Settings().FormColor));
}

// Twenty presses are more than either range needs. From the default 20 the count reaches 24 after
// four, and from 24 it reaches 10 after fourteen; the remaining presses must change nothing.
void TestTuning::arrowsStopAtTheirRanges() {
    AllWindows w;
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(FrmTuning->LEAmountQ, Qt::Key_Up);
    QCOMPARE(FrmTuning->LEAmountQ->text(), QStringLiteral("24"));
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(FrmTuning->LEAmountQ, Qt::Key_Down);
    QCOMPARE(FrmTuning->LEAmountQ->text(), QStringLiteral("10"));
    // Positions set from code are held to the range 1 to 255. A value of 256 stops at 255 and does
    // not wrap round as a large count from the file does.
    FrmTuning->UpDownKolCom->SetPosition(256);
    QCOMPARE(FrmTuning->LEColCom->text(), QStringLiteral("255"));
    FrmTuning->UpDownKolCom->SetPosition(0);
    QCOMPARE(FrmTuning->LEColCom->text(), QStringLiteral("1"));
}

void TestTuning::saveFrom20To12Questions() {
    AllWindows w;
    // SetCell takes the column first and the row second. With 20 questions the columns run from 0
    // to 25, so this fills all of row 2 except its leading cell.
    for (int c = 1; c <= 25; ++c)
        SetCell(c, 2, QStringLiteral("x"));
    Open();
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(FrmTuning->LEAmountQ, Qt::Key_Down);
    QCOMPARE(FrmTuning->LEAmountQ->text(), QStringLiteral("12"));
    ModalHelper modals;
    // The answer is queued before the click, since the click does not return until the question
    // box has been dealt with.
    modals.ThenPress(QMessageBox::Yes); // the table holds something
    QTest::mouseClick(FrmTuning->SBSaveExit, Qt::LeftButton);
    QCOMPARE(modals.seen.size(), 1u);
    QCOMPARE(Describe(modals.seen[0]), Describe(kQuestionBox));
    QCOMPARE(FileBytes(SettingsPath()), Cp1251Lines(DefaultSaved(QStringLiteral("12"))));
    QCOMPARE(int(FrmMain->Kernel().QuestionCount), 12);
    // The table has six columns more than there are questions: 12 give 18, where 20 gave 26.
    // Question n stands in column n + 2, so question 12 is in column 14 and the three result
    // columns follow at 15, 16 and 17.
    QCOMPARE(FrmMain->Cells().ColCount(), 18);
    QCOMPARE(FrmMain->Cells().RowCount(), 41);
    QCOMPARE(int(FrmMain->Kernel().InTourCol), 15);
    QCOMPARE(int(FrmMain->Kernel().TotalCol), 16);
    QCOMPARE(int(FrmMain->Kernel().RatingCol), 17);
    // Row takes the row first and then the first and last column, both included, so 13 to 17 gives
    // five texts.
    QCOMPARE(Row(0, 13, 17), (QStringList{"11", "12", "В туре:", "Всего:", "Рейт.:"}));
    // Columns 1 to 14 must be blank and the three result columns 0, which shows that the marks
    // typed above are gone.
    QStringList emptied(14, QString());
    emptied << "0"
            << "0"
            << "0";
    QCOMPARE(Row(2, 1, 17), emptied);
    QCOMPARE(Cell(0, 2), QStringLiteral("2"));
    QVERIFY(FrmMain->isVisible());
    QVERIFY(!FrmTuning->isVisible());
}

// Each row is set against the 3 teams and 10 questions that the test starts from. The question is
// expected only when a count changes and the table holds something; either one alone saves without
// asking.
void TestTuning::saveKeepsOrAsksForRows_data() {
    QTest::addColumn<int>("teams");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("filled"); // a counted tour continued from a file, marks typed since
    QTest::addColumn<int>("answer");  // 0: no question expected
    QTest::newRow("same counts") << 3 << 10 << true << 0;
    QTest::newRow("same counts, empty table") << 3 << 10 << false << 0;
    QTest::newRow("more questions, Yes") << 3 << 12 << true << int(QMessageBox::Yes);
    QTest::newRow("more questions, No") << 3 << 12 << true << int(QMessageBox::No);
    QTest::newRow("fewer teams, Yes") << 2 << 10 << true << int(QMessageBox::Yes);
    QTest::newRow("fewer teams, No") << 2 << 10 << true << int(QMessageBox::No);
    QTest::newRow("other counts, empty table") << 5 << 11 << false << 0;
}

void TestTuning::saveKeepsOrAsksForRows() {
    QFETCH(int, teams);
    QFETCH(int, questions);
    QFETCH(bool, filled);
    QFETCH(int, answer);
    WriteSettings({"[Main]", "ComAmount=3", "AmountQ=10", "NameTournament=Кубок"});
    AllWindows w;
    ModalHelper modals;
    if (filled) {
        // The process number in the name keeps test programs running at the same time from writing
        // to each other's file.
        const QString path = QDir::temp().filePath(
            QStringLiteral("tablivo-tuning-%1.tour").arg(QCoreApplication::applicationPid()));
        TextFile::Replace(path, CodePage::Encode(QStringLiteral(
                                    "[File]\r\nFileVersion=2\r\n[Tournament]\r\nName=Тур 1\r\n"
                                    "ComAmount=3\r\n[Commands]\r\n1=A\r\n2=Б\r\n3=C\r\n"
                                    "[A]\r\nNumber=1\r\nAllAmount=7\r\n[Б]\r\nNumber=2\r\n"
                                    "AllAmount=4\r\n[C]\r\nNumber=3\r\nAllAmount=0\r\n")));
        modals.ThenChooseFile(path);
        FrmMain->NProdolzClick();
        // The tour has been read by the time the click handler returns, so the file can go at
        // once. The carried totals checked below come from its three AllAmount lines.
        QFile::remove(path);
        // Column 3 is question 1 and column 12 is question 10, so the first and the third team
        // each get one mark at opposite ends of the table.
        SetCell(3, 1, "+");
        SetCell(12, 3, "+");
        QCOMPARE(FrmMain->Kernel().CarriedTotals, (std::vector<qint32>{7, 4, 0}));
    }
    // Taken before the settings window opens, so the later comparisons are with the table exactly
    // as the operator left it.
    const QStringList rows = TeamRows();
    const QString label = FrmMain->Label1->text();
    Open();
    // The name, the first number and the order are changed in every row, whatever happens to the
    // counts. That lets each answer show whether these settings were applied or held back together
    // with the counts.
    FrmTuning->LENameTour->setText(QStringLiteral("Финал"));
    FrmTuning->UpDownKolCom->SetPosition(teams);
    FrmTuning->UpDown->SetPosition(questions);
    FrmTuning->CBxNumQ->setEditText(QStringLiteral("45"));
    FrmTuning->RBRat->setChecked(true);
    // Continuing the tour has already put the file dialog through the helper. Clearing the record
    // makes the counts below cover the save alone.
    modals.seen.clear();
    if (answer != 0)
        modals.ThenPress(QMessageBox::StandardButton(answer));
    QTest::mouseClick(FrmTuning->SBSaveExit, Qt::LeftButton);

    if (answer != 0) {
        QCOMPARE(modals.seen.size(), 1u);
        QCOMPARE(Describe(modals.seen[0]), Describe(kQuestionBox)); // answered by the helper
    } else {
        QCOMPARE(modals.seen.size(), 0u);
    }
    if (answer == int(QMessageBox::No)) {
        // Nothing saved, nothing applied, and the operator is still in the settings window.
        QCOMPARE(FileBytes(SettingsPath()),
                 Cp1251Lines({"[Main]", "ComAmount=3", "AmountQ=10", "NameTournament=Кубок"})
                     .chopped(2));
        QVERIFY(FrmTuning->isVisible());
        QVERIFY(!FrmMain->isVisible());
        QCOMPARE(FrmMain->Label1->text(), label);
        QCOMPARE(Cell(3, 0), QStringLiteral("1"));
        QVERIFY(FrmMain->Settings().SortedOnPoints);
        QCOMPARE(TeamRows(), rows);
        return;
    }
    // Everything saved takes effect: the file, the caption, the order, the first question.
    QVERIFY(!FrmTuning->isVisible());
    QVERIFY(FrmMain->isVisible());
    QVERIFY(FileBytes(SettingsPath()).contains("NumFirstQ=45"));
    QCOMPARE(FrmMain->Label1->text(), QStringLiteral("Финал"));
    QVERIFY(!FrmMain->Settings().SortedOnPoints);
    QCOMPARE(int(FrmMain->Kernel().TeamCount), teams);
    QCOMPARE(int(FrmMain->Kernel().QuestionCount), questions);
    QCOMPARE(Cell(3, 0), QStringLiteral("45"));
    // The last question's number is the first plus the count less one. With 45 and 12 questions,
    // column 14 shows 56.
    QCOMPARE(Cell(questions + 2, 0), QString::number(44 + questions));
    if (teams == 3 && questions == 10) {
        // With both counts unchanged the rows and the carried totals must survive the save, even
        // though the order setting and the question numbers have changed.
        QCOMPARE(TeamRows(), rows);
        if (filled) {
            // The carried totals still count.
            FrmMain->Image1Click();
            // The first team carried 7 from the file and has one plus in this tour, so counting
            // gives 8. A save that dropped the carried totals would give 1.
            QCOMPARE(Cell(FrmMain->Kernel().TotalCol, 1), QStringLiteral("8"));
        }
        return;
    }
    // Laid out afresh, as designed.
    QStringList empty;
    // Each row has the number, the team and the questions blank and three zeros after them: 12
    // questions make 14 blanks. The last entry holds one zero for each team, so the carried totals
    // must be reset and also resized to the new team count.
    for (int r = 1; r <= teams; ++r)
        empty << (QStringList(questions + 2, QString()) << "0"
                                                        << "0"
                                                        << "0")
                     .join(u'|');
    QCOMPARE(TeamRows(), empty << QStringList(teams, "0").join(u' '));
}

// A focused box or button could take the Esc key for itself, so the key is tried in several kinds
// of widget and not only in the window.
void TestTuning::leaveWithoutSaving_data() {
    QTest::addColumn<QString>("escIn"); // where Esc is pressed; empty: the button is clicked
    QTest::newRow("button") << QString();
    QTest::newRow("Esc in the window") << QStringLiteral("FrmTuning");
    QTest::newRow("Esc in the name box") << QStringLiteral("LENameTour");
    QTest::newRow("Esc in the team count") << QStringLiteral("LEColCom");
    QTest::newRow("Esc in the first number") << QStringLiteral("CBxNumQ");
    QTest::newRow("Esc on a radio button") << QStringLiteral("RBRat");
    QTest::newRow("Esc on the save button") << QStringLiteral("SBSaveExit");
}

void TestTuning::leaveWithoutSaving() {
    QFETCH(QString, escIn);
    AllWindows w;
    SetCell(2, 1, QStringLiteral("Знатоки"));
    Open();
    FrmTuning->LENameTour->setText(QStringLiteral("Кубок Осени"));
    FrmTuning->UpDown->SetPosition(12);
    FrmTuning->RBRat->setChecked(true);
    ModalHelper modals;
    if (escIn.isEmpty()) {
        QTest::mouseClick(FrmTuning->SpBVithoutSaving, Qt::LeftButton);
    } else {
        QWidget* at =
            escIn == FrmTuning->objectName() ? FrmTuning : FrmTuning->findChild<QWidget*>(escIn);
        QVERIFY(at);
        QTest::keyClick(at, Qt::Key_Escape);
    }
    // Leaving discards the edits without asking, even though the question count was changed while
    // the table holds a team.
    QVERIFY(modals.seen.empty());
    QVERIFY(FrmMain->isVisible());
    QVERIFY(!FrmTuning->isVisible());
    QVERIFY(!QFile::exists(SettingsPath()));
    QCOMPARE(FrmMain->Label1->text(), QStringLiteral("ERROR"));
    QCOMPARE(FrmMain->Cells().ColCount(), 26);
    QCOMPARE(Cell(2, 1), QStringLiteral("Знатоки"));
    QVERIFY(FrmMain->Settings().SortedOnPoints);
    // Reopened, the window shows the values in force again, not the discarded edits.
    Open();
    QCOMPARE(FrmTuning->LENameTour->text(), QStringLiteral("ERROR"));
    QCOMPARE(FrmTuning->LEAmountQ->text(), QStringLiteral("20"));
    QVERIFY(FrmTuning->RBQ->isChecked());
}

void TestTuning::fitsTheScreen_data() {
    // There is one row for each screen attached, so the number of rows depends on the machine.
    QTest::addColumn<int>("screen");
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i)
        QTest::newRow(screens[i]->name().toUtf8().constData()) << i;
}

// On the screen of the main window the frame stays within the available area, at the designed
// place where that area holds it; where the area is lower than the window, the group boxes
// scroll up and down while both leave buttons stay in sight. Reopened after being moved partly
// off the screen, it comes back within it.
void TestTuning::fitsTheScreen() {
    QFETCH(int, screen);
    QScreen* s = QGuiApplication::screens().at(screen);
    const QRect available = s->availableGeometry();
    AllWindows w;
    FrmMain->SetAlphaBlend(false);
    FrmTuning->SetAlphaBlend(false);
    // The main window goes to the screen first, because the settings window takes its place from
    // it. The window system may carry out the move later, so the comparison is retried until it
    // holds or times out.
    FrmMain->setScreen(s);
    FrmMain->move(available.topLeft());
    QTRY_COMPARE(FrmMain->screen(), s);
    for (int opening = 1; opening <= 2; ++opening) {
        Open();
        // The size of the title bar and borders is dependable only once the window is on the
        // screen, and the frame measured next includes them.
        QVERIFY(QTest::qWaitForWindowExposed(FrmTuning));
        const QRect frame = FrmTuning->frameGeometry();
        QVERIFY2(available.contains(frame),
                 qPrintable(QStringLiteral("opening %1: frame %2,%3 %4x%5 in %6,%7 %8x%9")
                                .arg(opening)
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(available.x())
                                .arg(available.y())
                                .arg(available.width())
                                .arg(available.height())));
        // True when the designed frame, shifted to the corner of the available area, fits inside
        // it. The exact place is checked at the first opening only, since the second starts from
        // where the window was moved to and need only come back inside.
        const bool roomy =
            available.contains(TFrmTuning::DesignedFrame.translated(available.topLeft()));
        if (roomy && opening == 1)
            QCOMPARE(frame, TFrmTuning::DesignedFrame.translated(available.topLeft()));
        for (const QWidget* b : {FrmTuning->SBSaveExit, FrmTuning->SpBVithoutSaving}) {
            // The position is translated into the window's coordinates, as a button's own geometry
            // is relative to its direct parent.
            const QRect place(b->mapTo(FrmTuning, QPoint(0, 0)), b->size());
            QVERIFY2(FrmTuning->rect().contains(place), qPrintable(b->objectName()));
        }
        // Scroll bars only where the group boxes need them, and no sideways one where the
        // screen has the width for the window and an upright bar.
        QScrollArea* box = FrmTuning->ScrollBox1;
        const QSize contents = box->widget()->size();
        // Each bar must be visible exactly when the viewport is smaller than the contents in that
        // direction. An upright bar narrows the viewport and could bring on a sideways one, hence
        // the allowance for its width below.
        QCOMPARE(box->verticalScrollBar()->isVisible(),
                 box->viewport()->height() < contents.height());
        QCOMPARE(box->horizontalScrollBar()->isVisible(),
                 box->viewport()->width() < contents.width());
        if (roomy)
            QVERIFY(!box->verticalScrollBar()->isVisible());
        const int bar = FrmTuning->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        if (available.width() >= TFrmTuning::DesignedFrame.width() + bar)
            QVERIFY(!box->horizontalScrollBar()->isVisible());
        // Scrolled down, the last group box's bottom comes in sight.
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        // The bottom edge is measured in viewport coordinates after scrolling. A value above 0 and
        // not beyond the viewport's height means that the edge can be seen.
        const int applBottom =
            FrmTuning->GBxAppl->mapTo(box->viewport(), QPoint(0, FrmTuning->GBxAppl->height())).y();
        QVERIFY(applBottom > 0);
        QVERIFY(applBottom <= box->viewport()->height());
        QTest::mouseClick(FrmTuning->SpBVithoutSaving, Qt::LeftButton);
        QVERIFY(!FrmTuning->isVisible());
        // Left half past the bottom right corner for the next opening.
        FrmTuning->move(available.bottomRight() - QPoint(frame.width(), frame.height()) / 2);
    }
}

// It has the program's taskbar button and Alt+Tab entry while the main window is hidden: a
// window of its own, owned by no other (an owned window has no taskbar button on Windows),
// with no button in its title bar.
void TestTuning::standsInForTheMainWindow() {
    AllWindows w;
    Open();
    QVERIFY(!FrmMain->isVisible());
    QVERIFY(FrmTuning->isWindow());
    // The type is compared as a whole, so a dialog or tool window, which also counts as a window
    // in the check above, would fail.
    QCOMPARE(FrmTuning->windowType(), Qt::Window);
    // The native window handle exists only once the window has been created on the system, so the
    // owner can be examined only after opening.
    QVERIFY(FrmTuning->windowHandle());
    QCOMPARE(FrmTuning->windowHandle()->transientParent(), nullptr);
    const Qt::WindowFlags buttons = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    // Masking with all four hints and comparing with no flags fails if even one of them is set.
    QCOMPARE(FrmTuning->windowFlags() & buttons, Qt::WindowFlags());
    QVERIFY(!(FrmTuning->windowFlags() & Qt::WindowStaysOnTopHint));
    // The second opening too.
    QTest::mouseClick(FrmTuning->SpBVithoutSaving, Qt::LeftButton);
    Open();
    QCOMPARE(FrmTuning->windowHandle()->transientParent(), nullptr);
}

// The limit is on the number, not on how dark the colour looks: 1000 is refused and 1001 accepted.
// Pure red is only 255 and so is refused, while pure blue is 16711680 and passes.
void TestTuning::colorCheck_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("chosen"); // -1: the dialog is not used
    QTest::addColumn<bool>("refused");
    QTest::newRow("default") << QStringList{} << -1 << false;
    QTest::newRow("1001") << QStringList{} << 1001 << false;
    QTest::newRow("1000") << QStringList{} << 1000 << true;
    QTest::newRow("black") << QStringList{} << 0 << true;
    QTest::newRow("pure red") << QStringList{} << 255 << true;
    QTest::newRow("pure blue") << QStringList{} << 16711680 << false;
    // The value is loaded as it stands and is refused only when the operator saves, even if the
    // colour was never touched.
    QTest::newRow("negative from the file") << QStringList{"[Main]", "FormColor=-1"} << -1 << true;
}

void TestTuning::colorCheck() {
    QFETCH(QStringList, lines);
    QFETCH(int, chosen);
    QFETCH(bool, refused);
    WriteSettings(lines);
    AllWindows w;
    const QColor mainBefore = WindowColor(FrmMain);
    Open();
    ModalHelper modals;
    if (chosen >= 0) {
        ChooseColor(modals, chosen);
        QCOMPARE(FrmTuning->ChosenColor(), chosen);
        QCOMPARE(FrmTuning->ColorDlg->currentColor(), ColorFromValue(chosen));
        QCOMPARE(WindowColor(FrmMain), mainBefore); // applied only by a save
    }
    // Without the dialog the colour under test is the one already in force: the default, or -1 in
    // the last row.
    const qint32 expected = chosen >= 0 ? chosen : FrmMain->Settings().FormColor;
    FrmTuning->SBSaveExitClick();
    const auto messages = modals.Messages();
    if (refused) {
        // Only message boxes are counted here. The colour dialog answered earlier does not add to
        // the number, which is why the accepted rows expect 0.
        QCOMPARE(messages.size(), 1u);
        QCOMPARE(Describe(messages[0]),
                 Describe(NoteBox(QStringLiteral("Невозможно назначить цвет"),
                                  QStringLiteral("Выбранный Вами цвет формы совпадает, или "
                                                 "приближается до смешения с цветом текста"))));
        // A refused save must leave the file alone: still absent where no lines were written,
        // otherwise the same lines with the last one left open.
        QCOMPARE(FileBytes(SettingsPath()),
                 lines.isEmpty() ? QByteArray("<missing>") : Cp1251Lines(lines, LastLineEnd::Open));
        QVERIFY(FrmTuning->isVisible());
        QVERIFY(!FrmMain->isVisible());
        // Leaving unsaved keeps the old colour; the refused one stays chosen.
        FrmTuning->SpBVithoutSavingClick();
        QVERIFY(FrmMain->isVisible());
        QCOMPARE(WindowColor(FrmMain), mainBefore);
        QCOMPARE(FrmTuning->ChosenColor(), expected);
    } else {
        QCOMPARE(messages.size(), 0u);
        QCOMPARE(FileBytes(SettingsPath()),
                 Cp1251Lines(DefaultSaved(QStringLiteral("20"), QString::number(expected))));
        const QColor color = ColorFromValue(expected);
        QCOMPARE(WindowColor(FrmMain), color);
        QCOMPARE(WindowColor(FrmTuning), color);
        QCOMPARE(WindowColor(AboutBox), color);
        // The colour goes into different palette roles: the name box takes it as its background,
        // while the label on the main window takes it as its text colour.
        QCOMPARE(FrmTuning->LENameTour->palette().color(QPalette::Base), color);
        QCOMPARE(FrmMain->LblPosle->palette().color(QPalette::WindowText), color);
        QVERIFY(FrmMain->isVisible());
        QVERIFY(!FrmTuning->isVisible());
    }
}

// The header is the text expected above the first question after a save. Zero and negative numbers
// are valid, "1234" is cut to "123" as it is typed, and "1x" is refused outright and not read as
// 1.
void TestTuning::firstQuestionNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("listIndex"); // -1: typed instead
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("header");
    QTest::newRow("typed 45") << "45" << -1 << true << "45";
    QTest::newRow("typed negative") << "-5" << -1 << true << "-5";
    QTest::newRow("typed zero") << "0" << -1 << true << "0";
    QTest::newRow("typed too long is cut") << "1234" << -1 << true << "123";
    QTest::newRow("picked 61") << "" << 12 << true << "61";
    QTest::newRow("word") << "abc" << -1 << false << "";
    QTest::newRow("empty") << "" << -1 << false << "";
    QTest::newRow("sign alone") << "-" << -1 << false << "";
    QTest::newRow("number and letter") << "1x" << -1 << false << "";
}

void TestTuning::firstQuestionNumber() {
    QFETCH(QString, typed);
    QFETCH(int, listIndex);
    QFETCH(bool, saved);
    QFETCH(QString, header);
    AllWindows w;
    Open();
    if (listIndex >= 0) {
        FrmTuning->CBxNumQ->setCurrentIndex(listIndex);
    } else {
        // The box opens filled with the number in force, so it is emptied first; otherwise the
        // keys would be added to that text.
        FrmTuning->CBxNumQ->lineEdit()->clear();
        QTest::keyClicks(FrmTuning->CBxNumQ->lineEdit(), typed);
        QTest::keyClick(FrmTuning->CBxNumQ->lineEdit(), Qt::Key_Return);
    }
    // An editable combo box normally adds its text to the list when Return is pressed. The count
    // must stay at 14.
    QCOMPARE(FrmTuning->CBxNumQ->count(), 14); // Enter adds nothing to the list
    ModalHelper modals;
    FrmTuning->SBSaveExitClick();
    if (saved) {
        QCOMPARE(modals.seen.size(), 0u);
        QCOMPARE(
            FileBytes(SettingsPath()),
            Cp1251Lines(DefaultSaved(QStringLiteral("20"), QStringLiteral("15780518"), header)));
        QCOMPARE(Cell(3, 0), header);
        QVERIFY(!FrmTuning->isVisible());
    } else {
        const auto messages = modals.Messages();
        QCOMPARE(messages.size(), 1u);
        QCOMPARE(Describe(messages[0]),
                 Describe(NoteBox(QStringLiteral("Невозможно сохранить настройки"),
                                  QStringLiteral("Номер первого вопроса должен быть целым "
                                                 "числом, например 1 или 45"))));
        // The number is checked before anything is written or applied, so the file stays absent
        // and the first question keeps its 1.
        QVERIFY(!QFile::exists(SettingsPath()));
        QVERIFY(FrmTuning->isVisible());
        QCOMPARE(Cell(3, 0), QStringLiteral("1"));
    }
}

void TestTuning::unwritableSettingsFile() {
    QVERIFY(QDir().mkpath(SettingsPath())); // a folder where the file should go
    {
        AllWindows w;
        SetCell(2, 1, QStringLiteral("Знатоки"));
        Open();
        FrmTuning->LENameTour->setText(QStringLiteral("Кубок"));
        FrmTuning->UpDown->SetPosition(12);
        ModalHelper modals;
        modals.ThenPress(QMessageBox::Yes); // another question count, and a team typed
        FrmTuning->SBSaveExitClick();
        // The question comes first and the write error second. Yes alone is not enough to rebuild
        // the table: after the failed write the name, the 20 questions and the typed team must all
        // be as before.
        QCOMPARE(modals.seen.size(), 2u);
        QCOMPARE(Describe(modals.seen[0]), Describe(kQuestionBox));
        QCOMPARE(
            Describe(modals.seen[1]),
            Describe(ErrorBox(QCoreApplication::applicationName(),
                              "Unable to write to " + QDir::toNativeSeparators(SettingsPath()))));
        QVERIFY(FrmTuning->isVisible());
        QVERIFY(!FrmMain->isVisible());
        QCOMPARE(FrmMain->Label1->text(), QStringLiteral("ERROR"));
        QCOMPARE(int(FrmMain->Kernel().QuestionCount), 20);
        QCOMPARE(Cell(2, 1), QStringLiteral("Знатоки"));
    }
    // rmdir removes only an empty folder, so this also shows that nothing was left inside it. The
    // path has to be free again before cleanup resets the settings.
    QVERIFY(QDir().rmdir(SettingsPath()));
}

// Supplies main with a QApplication, which the widgets need. The include after it brings in the
// meta-object code, necessary because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestTuning)
#include "test_tuning.moc"
