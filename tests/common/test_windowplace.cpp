// Where main windows go: the fitting rule, and a window's outer frame on screens of several sizes.
#include "WindowPlace.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

// Checks the rule that fits a designed window frame into a screen's available area, then checks
// that real windows follow it. FitFrame is tested alone with fixed rectangles. The window tests
// then use FitFrame as the reference for what PlaceWindowFrame produces on the screens present at
// run time, so a wrong rule shows up only in the table.
class TestWindowPlace : public QObject {
    Q_OBJECT
private slots:
    void fitFrame_data();
    void fitFrame();
    void frameOnEachScreen_data();
    void frameOnEachScreen();
    void userSizeStays();
};

namespace {

// Overhangs a 1024 x 768 screen by 4 pixels on each side: from -4, a width of 1032 ends at 1028
// and a height of 776 ends at 772.
const QRect Viewer(-4, -4, 1032, 776);
// Lies wholly inside 1024 x 768, ending at 680 across and 479 down, so it has no overhang to keep.
const QRect Converter(397, 293, 283, 186);

} // namespace

void TestWindowPlace::fitFrame_data() {
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("frame");
    QTest::newRow("viewer, 1024 x 768, no taskbar") << Viewer << QRect(0, 0, 1024, 768) << Viewer;
    QTest::newRow("viewer, 1920 x 1080") << Viewer << QRect(0, 0, 1920, 1040) << Viewer;
    // The bottom border may go under the taskbar as it goes past the screen's edge.
    QTest::newRow("viewer, 1366 x 768, taskbar 40")
        << Viewer << QRect(0, 0, 1366, 728) << QRect(-4, -4, 1032, 736);
    // The overhang counts on both sides when the frame shrinks: 582 available plus 4 above and 4
    // below gives 590.
    QTest::newRow("viewer, 1366 x 768 at 125%")
        << Viewer << QRect(0, 0, 1093, 582) << QRect(-4, -4, 1032, 590);
    QTest::newRow("viewer, 1920 x 1080 at 150%")
        << Viewer << QRect(0, 0, 1280, 688) << QRect(-4, -4, 1032, 696);
    // The design position is relative to the available area, not the screen: 40 - 4 = 36.
    QTest::newRow("viewer, taskbar at the top")
        << Viewer << QRect(0, 40, 1366, 728) << QRect(-4, 36, 1032, 736);
    QTest::newRow("viewer, taskbar at the left")
        << Viewer << QRect(62, 0, 1304, 768) << QRect(58, -4, 1032, 776);
    QTest::newRow("viewer, narrower than the window")
        << Viewer << QRect(0, 0, 800, 600) << QRect(-4, -4, 808, 608);
    QTest::newRow("viewer, second screen")
        << Viewer << QRect(1920, 0, 1024, 768) << QRect(1916, -4, 1032, 776);
    QTest::newRow("converter, 1024 x 768") << Converter << QRect(0, 0, 1024, 768) << Converter;
    // Moved before it is shrunk: 640 - 283 = 357 and 400 - 186 = 214 bring it to the right and
    // bottom edges at full size.
    QTest::newRow("converter, moved back in")
        << Converter << QRect(0, 0, 640, 400) << QRect(357, 214, 283, 186);
    QTest::newRow("converter, made smaller")
        << Converter << QRect(0, 0, 240, 160) << QRect(0, 0, 240, 160);
    // Negative origins work alike: -768 + 293 = -475.
    QTest::newRow("converter, second screen above")
        << Converter << QRect(0, -768, 1024, 728) << QRect(397, -475, 283, 186);
}

void TestWindowPlace::fitFrame() {
    QFETCH(QRect, designed);
    QFETCH(QRect, available);
    QFETCH(QRect, frame);
    QCOMPARE(FitFrame(designed, available), frame);
}

void TestWindowPlace::frameOnEachScreen_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QRect>("designed");
    // Rows depend on the machine, two for each connected screen.
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        const QByteArray name = screens[i]->name().toUtf8();
        QTest::newRow(("viewer, " + name).constData()) << i << Viewer;
        QTest::newRow(("converter, " + name).constData()) << i << Converter;
    }
}

// The outer frame, title bar included, lands where the rule puts it on the window's screen.
void TestWindowPlace::frameOnEachScreen() {
    QFETCH(int, screen);
    QFETCH(QRect, designed);
    QScreen* s = QGuiApplication::screens().at(screen);
    QMainWindow w(nullptr, MainWindowFlags(true));
    // The screen must be set before placing, because the frame is fitted to the window's own
    // screen.
    w.setScreen(s);
    PlaceWindowFrame(&w, designed);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect available = s->availableGeometry();
    // Retried, since the window system may still add the frame or move the window after it is
    // exposed.
    QTRY_COMPARE(w.frameGeometry(), FitFrame(designed, available));
}

// Once shown, the window is the user's: a size or place given later stays.
void TestWindowPlace::userSizeStays() {
    QMainWindow w(nullptr, MainWindowFlags(false));
    PlaceWindowFrame(&w, Converter);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Waits for the first placement to settle, so that it cannot arrive late and undo the resize
    // and move below.
    QTRY_COMPARE(w.frameGeometry(), FitFrame(Converter, w.screen()->availableGeometry()));
    w.resize(500, 400);
    w.move(10, 20);
    // Showing the window again would restore the designed frame if placement ran on every show.
    w.hide();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), QSize(500, 400));
    QCOMPARE(w.pos(), QPoint(10, 20));
}

QTEST_MAIN(TestWindowPlace)
#include "test_windowplace.moc"
