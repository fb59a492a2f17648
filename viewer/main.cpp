// Tablivo, the results viewer.
//
// Data flow: the main window is created first and reads Tablivo.ini beside the executable
// into its kernel record, its settings value and the heading labels, then lays out the results
// grid. The operator's typing lives only in the grid's cells. A click on the picture scores
// and ranks the cells and writes Temp.tmp; a second after each change the cells also go to
// Recovery.tmp, offered back at the next start after a crash; the File menu moves the cells to
// and from tournament files; the settings window edits a copy of the settings, and the main
// window writes Tablivo.ini and lays the grid out for them once. One copy runs per folder: a
// later one calls the running copy forward and ends before it reads or writes anything there.
#include "AboutWindow.h"
#include "Application.h"
#include "CopyGuard.h"
#include "MainWindow.h"
#include "ProgramFolder.h"
#include "SettingsWindow.h"
#include "Version.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Application::Start(app, QStringLiteral("Tablivo"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(Version::Tablivo));
    Application::SetDesktopIdentity(QStringLiteral("example.svtl.Tablivo"));
    CopyGuard guard(ExeDir());
    if (!FirstCopyInFolder(guard))
        return 0;
    FrmMain = new TFrmMain;
    QObject::connect(&guard, &CopyGuard::CalledForward, FrmMain, &TFrmMain::ComeForward);
    AboutBox = new TAboutBox(FrmMain);
    FrmTuning = new TFrmTuning(FrmMain);
    FrmMain->ShowAsLeft();
    FrmMain->activateWindow();
    // The splash was shown first, and stands in front of the main window shown after it.
    QTimer::singleShot(0, AboutBox, [] {
        if (AboutBox->isVisible())
            AboutBox->raise();
    });
    // What a crash left in the recovery file is offered once the windows are up.
    QTimer::singleShot(0, FrmMain, &TFrmMain::OfferRecovery);
    const int rc = QApplication::exec();
    delete FrmMain;
    return rc;
}
