// Drives the viewer's windows as an operator would, with no display needed, so that a build
// can be compared with another byte for byte:
//     drive_tablivo <tournament file> <output folder>
// loads the tournament, scores it (which writes Temp.tmp beside the program), saves it as
// saved.tour in the output folder, and writes there messages-tablivo.txt: every box shown, in
// UTF-8. Test-only: the programs themselves take no arguments.
// A third argument, a folder, also has the main window, the settings window and the About
// window saved there as pictures afterwards.
#include "AllWindows.h"
#include "Application.h"
#include "ModalHelper.h"
#include "Transcript.h"

#include "SettingsWindow.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Application::Start(app, QStringLiteral("Tablivo"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 && args.size() != 4) {
        std::fprintf(stderr,
                     "usage: drive_tablivo <tournament file> <output folder> [pictures folder]\n");
        return 2;
    }
    const QString out = args[2] + u'/';
    AllWindows windows;
    ModalHelper modal;
    modal.ThenChooseFile(args[1]);
    FrmMain->NLoadClick();
    FrmMain->Image1Click();
    modal.ThenChooseFile(out + QStringLiteral("saved.tour"));
    FrmMain->NSaveClick();
    QApplication::processEvents();
    if (!WriteTranscript(out + QStringLiteral("messages-tablivo.txt"), modal))
        return 1;
    if (args.size() == 4) {
        const QString& pictures = args[3];
        bool saved = SaveWindow(FrmMain, pictures, QStringLiteral("tablivo-main"));
        FrmMain->NTunings->trigger();
        saved = SaveWindow(FrmTuning, pictures, QStringLiteral("tablivo-settings")) && saved;
        FrmTuning->SpBVithoutSavingClick();
        FrmMain->NAbout->trigger();
        saved = SaveWindow(AboutBox, pictures, QStringLiteral("tablivo-about")) && saved;
        if (!saved)
            return 1;
    }
    return 0;
}
