// Every write the converter makes, failing on purpose through its real handlers: the error box
// and nothing else, the earlier file whole, the controls as they were, and the program still
// working once the fault is gone.
#include "Application.h"
#include "ConverterWindows.h"
#include "Faults.h"
#include "ModalHelper.h"
#include "TextFile.h"
#include "TourFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

enum class Write { Output, Settings };

const QByteArray kSpaceSetting = "[Main]\r\nTabulate=0\r\n";
const QByteArray kTabSetting = "[Main]\r\nTabulate=1\r\n";
const QByteArray kEarlierOutput = "Earlier Cup\r\nTour 1\r\nnone\r\nAlpha 1 1 1 3 3 0\r\n";

// The chosen names, the separator choice and which window is shown.
QStringList Snapshot() {
    return {FrmMain->EdtTourFile->text(), FrmMain->EdtOutFile->text(),
            QStringLiteral("tab %1, space %2")
                .arg(FrmTun->RBTab->isChecked())
                .arg(FrmTun->RBProbel->isChecked()),
            QStringLiteral("main shown %1, settings shown %2")
                .arg(FrmMain->isVisible())
                .arg(FrmTun->isVisible())};
}

} // namespace

Q_DECLARE_METATYPE(Write)

class TestConverterFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        Application::Start(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                           QStringLiteral("Plivex"));
    }
    void cleanup() {
        EndProgram();
        QFile::remove(TFrmTun::SettingsFileName());
    }

    void failedWrite_data();
    void failedWrite();

private:
    QTemporaryDir dir_;
};

void TestConverterFaults::failedWrite_data() {
    QTest::addColumn<Write>("write");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("message");
    const QString full = QStringLiteral("Disk full");
    const QString ini = QStringLiteral("Unable to write to %1");
    QTest::newRow("output, folder missing")
        << Write::Output << Fault::MissingFolder << QStringLiteral("Invalid filename");
    QTest::newRow("output, read-only")
        << Write::Output << Fault::ReadOnly << QStringLiteral("File access denied");
    QTest::newRow("output, size limit") << Write::Output << Fault::FileSizeLimit << full;
    QTest::newRow("output, full disk") << Write::Output << Fault::FullDisk << full;
    QTest::newRow("settings, read-only") << Write::Settings << Fault::ReadOnly << ini;
    QTest::newRow("settings, size limit") << Write::Settings << Fault::FileSizeLimit << ini;
    QTest::newRow("settings, full disk") << Write::Settings << Fault::FullDisk << ini;
    // A named pipe that nobody reads: refused at once, the program never waits for a reader.
    QTest::newRow("output, fifo") << Write::Output << Fault::Fifo
                                  << QStringLiteral("File access denied");
    QTest::newRow("settings, fifo") << Write::Settings << Fault::Fifo << ini;
    // A file its owner marked read-only, in a folder that takes changes.
    QTest::newRow("output, read-only file")
        << Write::Output << Fault::ReadOnlyFile << QStringLiteral("File access denied");
    QTest::newRow("settings, read-only file") << Write::Settings << Fault::ReadOnlyFile << ini;
}

void TestConverterFaults::failedWrite() {
    QFETCH(Write, write);
    QFETCH(Fault, fault);
    QFETCH(QString, message);

    // The stored choice is the space; the settings rows change it to the tab.
    TextFile::Replace(TFrmTun::SettingsFileName(), kSpaceSetting);
    StartProgram();
    QVERIFY(FrmTun->RBProbel->isChecked());
    const bool output = write == Write::Output;
    const QString folder = output ? dir_.filePath(QTest::currentDataTag())
                                  : QFileInfo(TFrmTun::SettingsFileName()).absolutePath();
    const QString target =
        output ? folder + QStringLiteral("/out.txt") : folder + QStringLiteral("/Plivex.ini");
    const QString out = output ? target : dir_.filePath(QStringLiteral("out.txt"));
    message.replace(QStringLiteral("%1"), target);
    const QByteArray earlier = output ? kEarlierOutput : kSpaceSetting;
    FolderFiles files;
    if (fault != Fault::MissingFolder)
        files << qMakePair(QFileInfo(target).fileName(), earlier);

    const QString tour = dir_.filePath(QStringLiteral("cup.tour"));
    TextFile::Replace(tour, AutumnCup);
    ModalHelper modal;
    modal.ThenChooseFile(tour);
    FrmMain->SpBTourFileClick();
    modal.ThenChooseFile(out);
    FrmMain->SpBOutClick();
    auto command = [&] {
        if (output) {
            FrmMain->SpBConvertClick();
            return;
        }
        FrmMain->NTuningClick();
        FrmTun->RBTab->click();
        FrmTun->SpBOKClick();
    };
    const QStringList before = Snapshot();

    {
        FolderFault on(fault, folder, files);
        if (!on.Ok())
            QSKIP("this fault cannot be made here");
        const QStringList listed = FolderFault::Listing(folder);
        on.During(command);

        QVERIFY2(!on.Blocked(), "the write waited for a reader of the pipe");
        QCOMPARE(modal.Messages().size(), 1u);
        QCOMPARE(Describe(modal.Messages()[0]),
                 Describe(ErrorBox(QStringLiteral("Plivex"), message)));
        QCOMPARE(FolderFault::Listing(folder), listed);
        if (fault == Fault::Fifo)
            QVERIFY(FifoWithoutReader::IsFifo(target));
        else if (fault == Fault::MissingFolder)
            QVERIFY(!QFileInfo::exists(target));
        else
            QCOMPARE(TextFile::ReadAll(target), earlier);
        QCOMPARE(TextFile::ReadAll(tour), AutumnCup);
        // After a failed settings write the user is back in the main window, the new choice
        // holding for this run; a failed conversion changes nothing.
        QStringList expected = before;
        if (!output)
            expected.replace(2, QStringLiteral("tab 1, space 0"));
        QCOMPARE(Snapshot(), expected);
        on.Lift();
    }

    // The same command works once the fault is gone, and so does a conversion after it.
    command();
    if (!output) {
        QCOMPARE(TextFile::ReadAll(target), kTabSetting);
        FrmMain->SpBConvertClick();
    }
    QCOMPARE(Describe(modal.Messages().back()),
             Describe(NoteBox(QStringLiteral("Хорошая новость!"),
                              QStringLiteral("Фал успешно конвертирован"))));
    QCOMPARE(modal.Messages().size(), 2u);
    QCOMPARE(TextFile::ReadAll(out), output ? AutumnCupSpace : AutumnCupTab);
}

QTEST_MAIN(TestConverterFaults)
#include "test_converterfaults.moc"
