// The About window as splash: the fade of the main and settings windows, and its OK button.
#include "AllWindows.h"
#include "ViewerFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Drives the splash fade through the real windows, mostly by calling TmTimer() directly so that
// each step can be checked without waiting; only the last test leaves the steps to the running
// timer.
class TestFade : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, so none starts with settings left by another.
    void init() { WriteSettings({}); }

    void aboutWindowAtStart();
    void opacitySequenceAndEnd();
    void okDuringFadeDoesNotStopIt();
    void fadeRunsOnTheTimer();
};

void TestFade::aboutWindowAtStart() {
    AllWindows w;
    QVERIFY(AboutBox->isVisible());
    QVERIFY(!AboutBox->isModal());
    QCOMPARE(AboutBox->windowTitle(), QStringLiteral("О программе:"));
    QCOMPARE(AboutBox->Ver->text(), QStringLiteral("Ver. 0.4.3"));
    QCOMPARE(AboutBox->ProductName->text(), QStringLiteral("Tablivo"));
    QCOMPARE(AboutBox->Tm->interval(), 100);
    QVERIFY(AboutBox->Tm->isActive());
    // QCOMPARE wants both sides of one type, hence the cast.
    QCOMPARE(int(FadeLevel), 0);
    QVERIFY(FrmMain->AlphaBlend());
    QCOMPARE(FrmMain->AlphaBlendValue(), 0);
    QVERIFY(FrmTuning->AlphaBlend());
    QCOMPARE(FrmTuning->AlphaBlendValue(), 0);
    QCOMPARE(FrmTuning->windowOpacity(), 0.0);
}

void TestFade::opacitySequenceAndEnd() {
    AllWindows w;
    QList<int> mainSeen;
    QList<int> tuningSeen;
    // Each tick adds 20 to both windows' blend value: 20 after the first, 240 after the twelfth.
    for (int tick = 1; tick <= 12; ++tick) {
        AboutBox->TmTimer();
        mainSeen << FrmMain->AlphaBlendValue();
        tuningSeen << FrmTuning->AlphaBlendValue();
        QVERIFY(AboutBox->isVisible());
        QVERIFY(FrmMain->AlphaBlend());
    }
    const QList<int> expected{20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240};
    QCOMPARE(mainSeen, expected);
    QCOMPARE(tuningSeen, expected);
    // Opacity is the blend value over 255; the divisor is a double because 240 / 255 in integers
    // would give 0.
    QCOMPARE(FrmMain->windowOpacity(), 240 / 255.0);
    // Instead of stepping on to 260, this tick turns blending off, which gives full opacity.
    AboutBox->TmTimer(); // the thirteenth
    QVERIFY(!AboutBox->Tm->isActive());
    QVERIFY(!AboutBox->isVisible());
    QVERIFY(!FrmMain->AlphaBlend());
    QVERIFY(!FrmTuning->AlphaBlend());
    QCOMPARE(FrmMain->windowOpacity(), 1.0);
    QCOMPARE(FrmTuning->windowOpacity(), 1.0);
    QVERIFY(FrmMain->isVisible());
    // The settings window fades in step with the main one but stays hidden.
    QVERIFY(!FrmTuning->isVisible());
    // Opened from the menu afterwards, it stays and changes no opacity.
    FrmMain->NAboutClick();
    QVERIFY(AboutBox->isVisible());
    QVERIFY(!FrmMain->AlphaBlend());
    QCOMPARE(FrmMain->windowOpacity(), 1.0);
}

void TestFade::okDuringFadeDoesNotStopIt() {
    AllWindows w;
    for (int tick = 1; tick <= 3; ++tick)
        AboutBox->TmTimer();
    QTest::mouseClick(AboutBox->OKButton, Qt::LeftButton);
    QVERIFY(!AboutBox->isVisible());
    // If OK stopped the timer too, the main window would stay at 60 of 255.
    QVERIFY(AboutBox->Tm->isActive());
    FrmMain->NAboutClick(); // opened again during the fade: the fade's end hides it
    // Three ticks are done, so ten more reach the thirteenth, which ends the fade.
    for (int tick = 4; tick <= 13; ++tick)
        AboutBox->TmTimer();
    QVERIFY(!AboutBox->isVisible());
    QVERIFY(!FrmMain->AlphaBlend());
    QCOMPARE(FrmMain->windowOpacity(), 1.0);
}

void TestFade::fadeRunsOnTheTimer() {
    AllWindows w;
    // The wait runs the event loop, so the timer itself ticks: 13 ticks of 100 ms take about 1.3
    // s, well within the limit.
    QTRY_VERIFY_WITH_TIMEOUT(!AboutBox->isVisible(), 5000);
    // The closing tick leaves the level at the last step.
    QCOMPARE(int(FadeLevel), 240);
    QVERIFY(!FrmMain->AlphaBlend());
    QVERIFY(!FrmTuning->AlphaBlend());
}

QTEST_MAIN(TestFade)
#include "test_fade.moc"
