// The main window's menu, the print refusal, the window commands and the answer timer.
#include "AllWindows.h"
#include "ModalHelper.h"
#include "ViewerFixture.h"
#include "Widgets.h"

#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Drives the windows through the globals that AllWindows sets: it fires menu actions, clicks
// buttons and calls the timer's handlers, then reads back captions, visibility and painted pixels.
// A test that needs windows builds its own AllWindows and loses it at its end, so no window passes
// from one test to the next. The timer tests start a run with the button or its handler, move it
// on with Ticks, and check gauge, colour and caption.
const QColor Black = ColorFromValue(0);
// Blue sits in the third byte and red in the lowest: 16711680 is 255 * 65536.
const QColor Blue = ColorFromValue(16711680);
const QColor Red = ColorFromValue(255);

// Name and caption are joined in menu order, so one comparison catches an item renamed, moved,
// added or missing. An action with neither would still add an entry, "=".
QStringList Texts(const QList<QAction*>& actions) {
    QStringList out;
    for (const QAction* a : actions)
        out << a->objectName() + u'=' + a->text();
    return out;
}

// Calls the timer's handler directly instead of waiting for the one-second interval, so a run of
// 71 ticks takes no 71 seconds.
void Ticks(int n) {
    for (int i = 0; i < n; ++i)
        FrmMain->TSecTimer();
}

} // namespace

class TestCommands : public QObject {
    Q_OBJECT
private slots:
    // An empty list removes the settings file: here before the test builds its windows, and in
    // cleanup even after a failed check.
    void init() { WriteSettings({}); }
    void cleanup() { WriteSettings({}); }

    void menu();
    void printIsRefused();
    void settingsWindowReplacesMainWindow();
    void aboutStaysBesideMainWindow();
    void secondsCaption_data();
    void secondsCaption();
    void ticks_data();
    void ticks();
    void stopAfter30Ticks();
    void gaugeFillsClockwiseFromTheTop();
};

void TestCommands::menu() {
    // Must stay alive until the last check, since its destructor sets FrmMain back to null.
    AllWindows w;
    QCOMPARE(Texts(FrmMain->MM->actions()),
             (QStringList{"NFileItem=&Файл", "NTunings=&Настройки", "NViewItem=&Вид",
                          "NJuryMenuItem=&Жюри", "NResultsMenuItem=&Итоги", "NHelpItem=&Справка"}));
    QCOMPARE(Texts(FrmMain->NView->actions()),
             (QStringList{"NHall=Табло для зала", "NHallFreeze=Не обновлять табло",
                          "NWebShare=Итоги на телефоны"}));
    QCOMPARE(
        Texts(FrmMain->NFile->actions()),
        (QStringList{"NSave=Сохранить", "NLoad=Загрузить", "NProdolz=Продолжить",
                     "NRestore=Восстановить из автосохранения", "NPrint=Печатать", "NExit=Выход"}));
    QCOMPARE(Texts(FrmMain->NHelp->actions()), (QStringList{"NAbout=О программе"}));
    // This item is a command in the bar itself: with no submenu, triggering it opens the settings
    // window directly.
    QVERIFY(!FrmMain->NTunings->menu());
}

void TestCommands::printIsRefused() {
    AllWindows w;
    // A team name to find again afterwards: the refusal must leave the table as it was.
    SetCell(2, 1, QStringLiteral("Знатоки"));
    // The message box comes and goes within trigger(), so the helper has to exist before that
    // call; its record is read straight after.
    ModalHelper modals;
    FrmMain->NPrint->trigger();
    // Also guards the next check: QCOMPARE leaves the test when it fails, so seen[0] is not read
    // from an empty list.
    QCOMPARE(modals.seen.size(), 1u);
    QCOMPARE(Describe(modals.seen[0]),
             Describe(NoteBox(QStringLiteral("Ошибочка вышла"),
                              QStringLiteral("В этой версии программы печать недоступна"))));
    QCOMPARE(Cell(2, 1), QStringLiteral("Знатоки"));
    QVERIFY(FrmMain->isVisible());
}

void TestCommands::settingsWindowReplacesMainWindow() {
    AllWindows w;
    FrmMain->NTunings->trigger();
    QVERIFY(FrmTuning->isVisible());
    QVERIFY(!FrmMain->isVisible());
    // Only its buttons leave it.
    QVERIFY(!FrmTuning->close());
    QVERIFY(FrmTuning->isVisible());
    QVERIFY(!FrmMain->isVisible());
    QTest::mouseClick(FrmTuning->SpBVithoutSaving, Qt::LeftButton);
    QVERIFY(FrmMain->isVisible());
    QVERIFY(!FrmTuning->isVisible());
}

void TestCommands::aboutStaysBesideMainWindow() {
    AllWindows w;
    // Closed first, so that finding it visible after the trigger proves that the menu item opened
    // it.
    AboutBox->OKButtonClick();
    QVERIFY(!AboutBox->isVisible());
    FrmMain->NAbout->trigger();
    QVERIFY(AboutBox->isVisible());
    QVERIFY(!AboutBox->isModal());
    QVERIFY(FrmMain->isVisible());
    QTest::mouseClick(AboutBox->OKButton, Qt::LeftButton);
    QVERIFY(!AboutBox->isVisible());
    QVERIFY(FrmMain->isVisible());
}

void TestCommands::secondsCaption_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("caption");
    // The word follows the last digit, but 11, 12 and 14 break that rule: 21 takes the form of 1
    // and 22 that of 2, while 11 and 12 take that of 5. The space at the end is part of the
    // caption.
    const std::pair<int, const char*> cases[] = {
        {0, "0 секунд "},    {1, "1 секунда "},  {2, "2 секунды "},   {3, "3 секунды "},
        {4, "4 секунды "},   {5, "5 секунд "},   {10, "10 секунд "},  {11, "11 секунд "},
        {12, "12 секунд "},  {14, "14 секунд "}, {20, "20 секунд "},  {21, "21 секунда "},
        {22, "22 секунды "}, {25, "25 секунд "}, {51, "51 секунда "}, {71, "71 секунда "}};
    for (const auto& [n, caption] : cases)
        QTest::addRow("%d", n) << n << QString::fromUtf8(caption);
}

void TestCommands::secondsCaption() {
    QFETCH(int, n);
    QFETCH(QString, caption);
    QCOMPARE(TFrmMain::SecondsCaption(static_cast<quint8>(n)), caption);
}

void TestCommands::ticks_data() {
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("caption");
    // The rows stand on both sides of each change: 50 and 51 for blue, 60 and 61 for red, 70 and
    // 71 for the stop.
    QTest::newRow("1") << 1 << 1 << Black << true << "1 секунда ";
    QTest::newRow("50 still black") << 50 << 50 << Black << true << "50 секунд ";
    QTest::newRow("51 blue") << 51 << 51 << Blue << true << "51 секунда ";
    QTest::newRow("60 still blue") << 60 << 60 << Blue << true << "60 секунд ";
    QTest::newRow("61 red") << 61 << 61 << Red << true << "61 секунда ";
    QTest::newRow("70 still running") << 70 << 70 << Red << true << "70 секунд ";
    // The tick that ends the run empties the gauge but leaves its colour and the caption, so the
    // last count can still be read.
    QTest::newRow("71 stops and empties") << 71 << 0 << Red << false << "71 секунда ";
}

void TestCommands::ticks() {
    QFETCH(int, ticks);
    QFETCH(int, progress);
    QFETCH(QColor, color);
    QFETCH(bool, running);
    QFETCH(QString, caption);
    AllWindows w;
    QCOMPARE(FrmMain->GBxTimer->title(), QStringLiteral("Время"));
    QVERIFY(!FrmMain->TSec->isActive());
    // A real click, so the button's connection to its handler is tested along with the start.
    QTest::mouseClick(FrmMain->SpBTimer, Qt::LeftButton);
    QVERIFY(FrmMain->TSec->isActive());
    QCOMPARE(FrmMain->TSec->interval(), 1000);
    Ticks(ticks);
    QCOMPARE(FrmMain->G->Progress(), progress);
    QCOMPARE(FrmMain->G->ForeColor(), color);
    QCOMPARE(FrmMain->TSec->isActive(), running);
    QCOMPARE(FrmMain->GBxTimer->title(), caption);
}

void TestCommands::stopAfter30Ticks() {
    AllWindows w;
    FrmMain->SpBTimerClick();
    Ticks(30);
    QCOMPARE(FrmMain->G->Progress(), 30);
    // The same handler stops a timer that is running. The gauge goes back to 0, while the caption
    // keeps the 30 seconds reached.
    FrmMain->SpBTimerClick();
    QVERIFY(!FrmMain->TSec->isActive());
    QCOMPARE(FrmMain->G->Progress(), 0);
    QCOMPARE(FrmMain->G->ForeColor(), Black);
    QCOMPARE(FrmMain->GBxTimer->title(), QStringLiteral("30 секунд "));
    // After a run that ended red, a new start is black again and counts from one.
    FrmMain->SpBTimerClick();
    // The 71st tick stops the timer by itself, so the next click starts a new run instead of
    // stopping this one.
    Ticks(71);
    QCOMPARE(FrmMain->G->ForeColor(), Red);
    FrmMain->SpBTimerClick();
    QVERIFY(FrmMain->TSec->isActive());
    QCOMPARE(FrmMain->G->ForeColor(), Black);
    // One tick gives 1 and not 72: the new start has set the count back.
    Ticks(1);
    QCOMPARE(FrmMain->GBxTimer->title(), QStringLiteral("1 секунда "));
    QCOMPARE(FrmMain->G->Progress(), 1);
}

void TestCommands::gaugeFillsClockwiseFromTheTop() {
    AllWindows w;
    FrmMain->SpBTimerClick();
    // 77 percent of a turn is about 277 degrees clockwise from the top, 7 past nine o'clock at
    // 270; tick 55 lies in the blue range from 51 to 60.
    Ticks(55); // 77 percent, blue: the sector runs from twelve o'clock to just past nine o'clock
    const QImage img = FrmMain->G->grab().toImage();
    // Points are in the gauge's own pixels, so the test holds on a scaled display too.
    QCOMPARE(img.deviceIndependentSize().toSize(), QSize(41, 41));
    const qreal dpr = img.devicePixelRatio();
    // Turns a point of the gauge into a pixel of the image: at a ratio of 1.5, (28, 10) is read at
    // (42, 15).
    const auto at = [&img, dpr](int x, int y) {
        return img.pixelColor(qRound(x * dpr), qRound(y * dpr));
    };
    const QColor white(Qt::white);
    QCOMPARE(at(28, 10), Blue); // upper right
    QCOMPARE(at(28, 30), Blue); // lower right
    QCOMPARE(at(12, 30), Blue); // lower left
    QCOMPARE(at(8, 22), Blue);  // just below nine o'clock
    QCOMPARE(at(12, 8), white); // upper left, beyond 77 percent
    FrmMain->SpBTimerClick();
    // Grabbed again because img is a picture of the gauge before the stop. The point at (28, 10),
    // blue there, must now be white.
    const QImage empty = FrmMain->G->grab().toImage();
    QCOMPARE(empty.pixelColor(qRound(28 * dpr), qRound(10 * dpr)), white);
    // 20 is the middle of the 41 pixels across, so this point is the top of the circle. It is only
    // checked for being dark, not for an exact colour.
    QVERIFY(empty.pixelColor(qRound(20 * dpr), 0).lightness() < 128); // the black outline
}

// Supplies main() with the QApplication that widgets need. The moc include has to follow because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestCommands)
#include "test_commands.moc"
