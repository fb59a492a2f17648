// Drives the converter's windows as an operator would, with no display needed, so that a
// build can be compared with another byte for byte:
//     drive_plivex <tournament file> <output folder>
// converts the tournament to tab.txt, switches the separator to blanks in the settings window
// (which writes Plivex.ini beside the program), converts again to blank.txt, and writes
// messages-plivex.txt: every box shown, in UTF-8. Test-only: the programs take no arguments.
// A third argument, a folder, also has the main window, the settings window and the About
// window saved there as pictures at the end.
#include "Application.h"
#include "ConverterWindows.h"
#include "ModalHelper.h"
#include "Transcript.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <cstdio>

namespace {

void convert(ModalHelper& modal, const QString& tour, const QString& text) {
    modal.ThenChooseFile(tour);
    FrmMain->SpBTourFile->click();
    modal.ThenChooseFile(text);
    FrmMain->SpBOut->click();
    FrmMain->SpBConvert->click();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Application::Start(app, QStringLiteral("Plivex"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 && args.size() != 4) {
        std::fprintf(stderr,
                     "usage: drive_plivex <tournament file> <output folder> [pictures folder]\n");
        return 2;
    }
    const QString out = args[2] + u'/';
    StartProgram();
    ModalHelper modal;
    convert(modal, args[1], out + QStringLiteral("tab.txt"));
    FrmMain->NTuning->trigger();
    FrmTun->RBProbel->click();
    FrmTun->SpBOK->click();
    convert(modal, args[1], out + QStringLiteral("blank.txt"));
    QApplication::processEvents();
    bool saved = true;
    if (args.size() == 4) {
        const QString& pictures = args[3];
        saved = SaveWindow(FrmMain, pictures, QStringLiteral("plivex-main"));
        FrmMain->NTuning->trigger();
        saved = SaveWindow(FrmTun, pictures, QStringLiteral("plivex-settings")) && saved;
        FrmTun->SpBOK->click();
        FrmMain->NAbutPro->trigger();
        saved = SaveWindow(AboutBox, pictures, QStringLiteral("plivex-about")) && saved;
        AboutBox->OKButton->click();
    }
    EndProgram();
    return WriteTranscript(out + QStringLiteral("messages-plivex.txt"), modal) && saved ? 0 : 1;
}
