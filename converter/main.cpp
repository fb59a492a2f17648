// Plivex, the converter of tournament files to text.
//
// Data flow: the settings window is created last and reads the separator choice from
// Plivex.ini beside the executable into its radio buttons. The main window's dialogs keep the
// tournament and output file names; the convert command reads the tournament file through the
// INI layer, builds the text in memory with the separator the radio buttons hold at that
// moment, and replaces the output file in one step. "О'Кей" in the settings window writes the
// choice back to Plivex.ini.
#include "AboutWindow.h"
#include "Application.h"
#include "MainWindow.h"
#include "SettingsWindow.h"
#include "Version.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Application::Start(app, QStringLiteral("Plivex"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(Version::Plivex));
    Application::SetDesktopIdentity(QStringLiteral("example.svtl.Plivex"));
    FrmMain = new TFrmMain;
    AboutBox = new TAboutBox(FrmMain);
    FrmTun = new TFrmTun(FrmMain);
    FrmMain->show();
    FrmMain->activateWindow();
    const int rc = QApplication::exec();
    delete FrmMain;
    return rc;
}
