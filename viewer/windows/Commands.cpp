// TFrmMain: the print refusal, the settings and About commands, and the answer timer.
#include "MainWindow.h"

#include "AboutWindow.h"
#include "Application.h"
#include "GridEditing.h"
#include "SettingsWindow.h"
#include "Widgets.h"

#include <QGroupBox>
#include <QTimer>

namespace {

// The gauge runs for 71 seconds; it turns blue after 50 and red after 60.
constexpr int TimerSeconds = 71;
constexpr int BlueAfter = 50;
constexpr int RedAfter = 60;
// Colour values keep red in the low byte and blue in the third: 255 is pure red, 255 * 65536 =
// 16711680 pure blue.
constexpr qint32 Black = 0;
constexpr qint32 Blue = 16711680;
constexpr qint32 Red = 255;

} // namespace

void TFrmMain::NPrintClick() {
    Application::Run([] {
        Application::ShowMessage(QStringLiteral("В этой версии программы печать недоступна"),
                                 QStringLiteral("Ошибочка вышла"));
    });
}

void TFrmMain::NTuningsClick() {
    CommitOpenEditor(SGd);
    Application::Run([this] {
        // The values are filled in before the window appears, and the main window hides only after
        // the settings window is up.
        FrmTuning->ShowValuesInForce();
        FrmTuning->show();
        FrmTuning->raise();
        FrmTuning->activateWindow();
        hide();
    });
}

void TFrmMain::NAboutClick() {
    Application::Run([] {
        AboutBox->show();
        AboutBox->raise();
        AboutBox->activateWindow();
    });
}

void TFrmMain::SpBTimerClick() {
    Application::Run([this] {
        if (TSec->isActive())
            TSec->stop();
        else
            TSec->start();
        // Stopping and starting both clear the gauge and its colour, so a run begins at 0 in
        // black; the caption keeps its text until the next tick.
        G->SetProgress(0);
        G->SetForeColor(ColorFromValue(Black));
    });
}

void TFrmMain::TSecTimer() {
    Application::Run([this] {
        if (G->Progress() < TimerSeconds)
            G->SetProgress(G->Progress() + 1);
        // Set before the reset below, so the caption of a finished run still reads 71.
        GBxTimer->setTitle(SecondsCaption(static_cast<quint8>(G->Progress())));
        // Blue starts at 51 and red at 61. Past 60 both conditions hold, so the red test must come
        // second to win.
        if (G->Progress() > BlueAfter)
            G->SetForeColor(ColorFromValue(Blue));
        if (G->Progress() > RedAfter)
            G->SetForeColor(ColorFromValue(Red));
        if (G->Progress() >= TimerSeconds) {
            TSec->stop();
            G->SetProgress(0);
        }
    });
}

// Picks the Russian ending for the number: 1 and 21 take "секунда", 22 takes "секунды", 5 and 0
// take "секунд".
QString TFrmMain::SecondsCaption(quint8 n) {
    QString ending;
    // 11 to 14 don't follow their last digit, so they are caught first; 15 to 20 would get the
    // same ending below.
    if (n >= 11 && n <= 20) {
        ending = QStringLiteral("д");
    } else {
        switch (n % 10) {
        case 1:
            ending = QStringLiteral("да");
            break;
        case 2:
        case 3:
        case 4:
            ending = QStringLiteral("ды");
            break;
        default:
            ending = QStringLiteral("д");
        }
    }
    return QString::number(n) + QStringLiteral(" секун") + ending + u' ';
}
