// Drives the converter's windows as an operator would, with no display needed, so that a
// build can be compared with another byte for byte:
//     drive_plivex <tournament file> <output folder>
// converts the tournament to tab.txt, switches the separator to blanks in the settings window
// (which writes Plivex.ini beside the program), converts again to blank.txt, and writes
// messages-plivex.txt: every box shown, in UTF-8. Test-only: the programs take no arguments.
#include "Application.h"
#include "ConverterWindows.h"
#include "ModalHelper.h"
#include "Transcript.h"

#include <QApplication>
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
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: drive_plivex <tournament file> <output folder>\n");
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
    EndProgram();
    return WriteTranscript(out + QStringLiteral("messages-plivex.txt"), modal) ? 0 : 1;
}
