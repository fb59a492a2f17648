// The converter's windows: choosing files, the convert command and its messages, the separator
// setting and its file, the About window.
#include "Application.h"
#include "ConverterWindows.h"
#include "ModalHelper.h"
#include "PlainText.h"
#include "TextFile.h"
#include "TextFits.h"
#include "TourFixture.h"
#include "TourToText.h"
#include "Widgets.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the converter's real windows through clicks, menu actions and dialogs, then checks the
// message boxes, the files written and which window is shown. Each test row gets a fresh folder, a
// fresh modal helper and no settings file. Tests call StartProgram themselves, so that they can
// put a settings file in place before the windows read it. Answers to a dialog or box are queued
// on the helper before the click that opens it, and the boxes it has seen are compared afterwards.
const QString kPlivex = QStringLiteral("Plivex");
const SeenModal kConverted =
    NoteBox(QStringLiteral("Хорошая новость!"), QStringLiteral("Фал успешно конвертирован"));

// A folder may stand at this path, because settingsFileNotWritable makes one there, and
// QFile::remove does not delete folders.
void RemoveSettings() {
    const QString path = TFrmTun::SettingsFileName();
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

// QTest calls initTestCase once, but init and cleanup around every test function and every one of
// its data rows, so no row sees files or messages of another.
class TestConverterWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUp();
    void storedSeparator_data();
    void storedSeparator();
    void convertCommand();
    void emptyBoxes_data();
    void emptyBoxes();
    void conversionFailure_data();
    void conversionFailure();
    void sameFileRefused();
    void settingsFileNotWritable();
    void markupInFileNames();
    void aboutWindow();
    void windowTextsFit();

private:
    // Chooses both files through the dialogs, as the user does.
    void ChooseFiles(const QString& tour, const QString& out);
    // Usable only between init and cleanup, while dir_ is set.
    QString Path(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }

    std::unique_ptr<QTemporaryDir> dir_;
    // Made anew for each row, so message counts in the tests start from zero.
    std::unique_ptr<ModalHelper> modal_;
};

void TestConverterWindows::initTestCase() {
    // The name given here is the title expected on the error boxes. The cast succeeds because
    // QTEST_MAIN creates a QApplication.
    Application::Start(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                       QStringLiteral("Plivex"));
}

void TestConverterWindows::init() {
    RemoveSettings();
    dir_ = std::make_unique<QTemporaryDir>();
    modal_ = std::make_unique<ModalHelper>();
}

void TestConverterWindows::cleanup() {
    // The windows go first, while the helper and the folder they worked with still exist. A row
    // skipped before StartProgram passes on the null pointer left by the previous cleanup, which
    // delete accepts.
    EndProgram();
    modal_.reset();
    dir_.reset();
    RemoveSettings();
}

// Each choice is queued before its click, since the click does not return until the dialog closes.
// A failed QCOMPARE here leaves only this helper; the test is marked as failed, but its remaining
// lines still run.
void TestConverterWindows::ChooseFiles(const QString& tour, const QString& out) {
    modal_->ThenChooseFile(tour);
    FrmMain->SpBTourFile->click();
    modal_->ThenChooseFile(out);
    FrmMain->SpBOut->click();
    QCOMPARE(FrmMain->EdtTourFile->text(), tour);
    QCOMPARE(FrmMain->EdtOutFile->text(), out);
}

void TestConverterWindows::startUp() {
    StartProgram();
    QCOMPARE(FrmMain->windowTitle(), QStringLiteral("Plivex"));
    QCOMPARE(FrmTun->windowTitle(), QStringLiteral("Настройки"));
    QCOMPARE(AboutBox->windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(AboutBox->Vers->text(), QStringLiteral("Ver. 0.2.1"));
    QVERIFY(FrmMain->isVisible());
    QVERIFY(!FrmTun->isVisible());
    QVERIFY(!AboutBox->isVisible());
    QVERIFY(FrmTun->RBTab->isChecked());
    QVERIFY(!FrmTun->RBProbel->isChecked());
    // Starting with the default separator must not create a settings file.
    QVERIFY(!QFile::exists(TFrmTun::SettingsFileName()));
    // The search goes through all descendants of FrmMain, so it also proves that the other two
    // windows are its children, which EndProgram relies on when it deletes FrmMain alone.
    for (const char* name : {"LBLFILE", "EdtTourFile", "SpBTourFile", "LbLOut",   "EdtOutFile",
                             "SpBOut",  "SpBConvert",  "OpenDg",      "SaveDg",   "MainMenu1",
                             "NFile",   "NExit",       "NTuning",     "NAbutPro", "AboutBox",
                             "FrmTun",  "GBx",         "RBTab",       "RBProbel", "SpBOK",
                             "Panel1",  "ProgramIcon", "ProductName", "Vers",     "OKButton"})
        QVERIFY2(FrmMain->findChild<QObject*>(QString::fromLatin1(name)), name);
    QVERIFY(!AboutBox->ProgramIcon->pixmap().isNull());
    QVERIFY(FrmMain->EdtTourFile->isReadOnly());
    QVERIFY(FrmMain->EdtOutFile->isReadOnly());
}

// Only a value that reads as 0 selects the space. A missing file or key, an empty value, text, and
// numbers such as 2 or -1 all give the tab.
void TestConverterWindows::storedSeparator_data() {
    QTest::addColumn<QByteArray>("settings"); // null: no settings file
    QTest::addColumn<bool>("tab");
    QTest::newRow("no file") << QByteArray() << true;
    QTest::newRow("no key") << QByteArray("[Main]\r\n") << true;
    QTest::newRow("0") << QByteArray("[Main]\r\nTabulate=0\r\n") << false;
    // Section and key match in any letter case, and blanks around the equals sign and quotes
    // around the value are dropped.
    QTest::newRow("quoted 0") << QByteArray("[main]\r\ntabulate = \"0\"\r\n") << false;
    QTest::newRow("1") << QByteArray("[Main]\r\nTabulate=1\r\n") << true;
    QTest::newRow("2") << QByteArray("[Main]\r\nTabulate=2\r\n") << true;
    QTest::newRow("-1") << QByteArray("[Main]\r\nTabulate=-1\r\n") << true;
    QTest::newRow("text") << QByteArray("[Main]\r\nTabulate=no\r\n") << true;
    QTest::newRow("empty") << QByteArray("[Main]\r\nTabulate=\r\n") << true;
}

void TestConverterWindows::storedSeparator() {
    QFETCH(QByteArray, settings);
    QFETCH(bool, tab);
    // A null array means that no file is made, which differs from a file without the key.
    if (!settings.isNull())
        TextFile::Replace(TFrmTun::SettingsFileName(), settings);
    StartProgram();
    QCOMPARE(FrmTun->RBTab->isChecked(), tab);
    QCOMPARE(FrmTun->RBProbel->isChecked(), !tab);
    TextFile::Replace(Path("cup.tour"), AutumnCup);
    // Called directly, past the boxes and their messages, so that the row depends on the stored
    // separator alone.
    FrmMain->ConvertTourToText(Path("cup.tour"), Path("cup.txt"));
    QCOMPARE(TextFile::ReadAll(Path("cup.txt")), tab ? AutumnCupTab : AutumnCupSpace);
    // Reading never writes the settings file.
    QCOMPARE(TextFile::ReadAll(TFrmTun::SettingsFileName()), settings);
}

void TestConverterWindows::convertCommand() {
    StartProgram();
    TextFile::Replace(Path("cup.tour"), AutumnCup);
    // A name typed without extension is used as typed; an earlier file is replaced.
    TextFile::Replace(Path("result"), "earlier");
    ChooseFiles(Path("cup.tour"), Path("result"));
    FrmMain->SpBConvert->click();
    QCOMPARE(TextFile::ReadAll(Path("result")), AutumnCupTab);
    QCOMPARE(modal_->Messages().size(), 1u);
    QCOMPARE(Describe(modal_->Messages().back()), Describe(kConverted));

    // Cancelled dialogs keep the names the boxes show and the next conversion uses.
    modal_->Then([this](QWidget* w) {
        // Another file is selected before the dialog is rejected, to prove that a dropped
        // selection reaches neither the box nor the dialog's own record, checked through
        // selectedFiles below.
        static_cast<QFileDialog*>(w)->selectFile(Path("other.tour"));
        static_cast<QDialog*>(w)->reject();
    });
    FrmMain->SpBTourFile->click();
    modal_->ThenCancel();
    FrmMain->SpBOut->click();
    QCOMPARE(FrmMain->EdtTourFile->text(), Path("cup.tour"));
    QCOMPARE(FrmMain->EdtOutFile->text(), Path("result"));
    QCOMPARE(FrmMain->OpenDg->selectedFiles(), QStringList{Path("cup.tour")});

    // The separator chosen in the settings window applies to the next conversion, and the
    // choice is written only by "О'Кей".
    FrmMain->NTuning->trigger();
    // The settings window takes the main window's place while it is open, and confirming swaps
    // them back.
    QVERIFY(FrmTun->isVisible());
    QVERIFY(!FrmMain->isVisible());
    FrmTun->RBProbel->click();
    // Clicking the radio button alone must not touch the disk.
    QVERIFY(!QFile::exists(TFrmTun::SettingsFileName()));
    FrmTun->SpBOK->click();
    QVERIFY(FrmMain->isVisible());
    QVERIFY(!FrmTun->isVisible());
    QCOMPARE(TextFile::ReadAll(TFrmTun::SettingsFileName()),
             QByteArray("[Main]\r\nTabulate=0\r\n"));
    FrmMain->SpBConvert->click();
    // The same two files are converted again without choosing them anew, so only the separator can
    // account for the new text.
    QCOMPARE(TextFile::ReadAll(Path("result")), AutumnCupSpace);
    QCOMPARE(modal_->Messages().size(), 2u);

    FrmMain->NTuning->trigger();
    FrmTun->RBTab->click();
    FrmTun->SpBOK->click();
    // The tab is written out as 1, although it is also the default when the key is absent.
    QCOMPARE(TextFile::ReadAll(TFrmTun::SettingsFileName()),
             QByteArray("[Main]\r\nTabulate=1\r\n"));
}

// The row with both files chosen is left to convertCommand.
void TestConverterWindows::emptyBoxes_data() {
    QTest::addColumn<bool>("chooseTour");
    QTest::addColumn<bool>("chooseOut");
    QTest::newRow("neither") << false << false;
    QTest::newRow("only the tournament file") << true << false;
    QTest::newRow("only the output file") << false << true;
}

void TestConverterWindows::emptyBoxes() {
    QFETCH(bool, chooseTour);
    QFETCH(bool, chooseOut);
    StartProgram();
    // Made in every row, even when it is not chosen, so the folder listing at the end is the same
    // for all three.
    TextFile::Replace(Path("cup.tour"), AutumnCup);
    if (chooseTour) {
        modal_->ThenChooseFile(Path("cup.tour"));
        FrmMain->SpBTourFile->click();
    }
    if (chooseOut) {
        modal_->ThenChooseFile(Path("out.txt"));
        FrmMain->SpBOut->click();
    }
    FrmMain->SpBConvert->click();
    QCOMPARE(modal_->Messages().size(), 1u);
    QCOMPARE(Describe(modal_->Messages().front()),
             Describe(NoteBox(QStringLiteral("Ошибочка вышла"),
                              QStringLiteral("Не заданы входной либо выходной файлы"))));
    // Choosing an output name must not create the file, and neither must the refused conversion.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("cup.tour")});
}

void TestConverterWindows::conversionFailure_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing folder") << "nowhere/out.txt"
                                    << "Invalid filename";
    // A folder that took the chosen name's place after it was chosen.
    QTest::newRow("a folder") << "out.txt"
                              << "File access denied";
    // A leading slash marks a path used as it stands; the other rows are placed in the temporary
    // folder. Writing to this device fails as on a full disk.
    QTest::newRow("disk full") << "/dev/full"
                               << "Disk full";
}

void TestConverterWindows::conversionFailure() {
    QFETCH(QString, output);
    QFETCH(QString, message);
#ifdef Q_OS_WIN
    if (output.startsWith(u'/'))
        QSKIP("needs /dev/full (POSIX)");
#endif
    StartProgram();
    TextFile::Replace(Path("cup.tour"), AutumnCup);
    ChooseFiles(Path("cup.tour"), output.startsWith(u'/') ? output : dir_->filePath(output));
    // The tag selects the extra step, so it must stay equal to the row name in
    // conversionFailure_data.
    const bool folder = QTest::currentDataTag() == QByteArrayLiteral("a folder");
    if (folder)
        QVERIFY(QDir(dir_->path()).mkdir(output));
    FrmMain->SpBConvert->click();
    QCOMPARE(modal_->Messages().size(), 1u);
    QCOMPARE(Describe(modal_->Messages().front()), Describe(ErrorBox(kPlivex, message)));
    // Hidden entries are listed too, so a temporary file left by the failed write would show up
    // here.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             folder ? QStringList({QStringLiteral("cup.tour"), QStringLiteral("out.txt")})
                    : QStringList{QStringLiteral("cup.tour")});
    QCOMPARE(TextFile::ReadAll(Path("cup.tour")), AutumnCup);
    // The program goes on: a good output name converts.
    modal_->ThenChooseFile(Path("good.txt"));
    FrmMain->SpBOut->click();
    FrmMain->SpBConvert->click();
    QCOMPARE(TextFile::ReadAll(Path("good.txt")), AutumnCupTab);
    QCOMPARE(modal_->Messages().size(), 2u);
    QCOMPARE(Describe(modal_->Messages().back()), Describe(kConverted));
}

void TestConverterWindows::sameFileRefused() {
#ifdef Q_OS_WIN
    QSKIP("needs POSIX symbolic links");
#endif
    StartProgram();
    TextFile::Replace(Path("cup.tour"), AutumnCup);
    // The two names differ but lead to one file, so comparing the paths as text would not notice
    // that the output would overwrite the input.
    QVERIFY(QFile::link(Path("cup.tour"), Path("cup.txt")));
    ChooseFiles(Path("cup.tour"), Path("cup.txt"));
    FrmMain->SpBConvert->click();
    QCOMPARE(modal_->Messages().size(), 1u);
    QCOMPARE(Describe(modal_->Messages().front()),
             Describe(NoteBox(QStringLiteral("Ошибочка вышла"), ESameFile().message())));
    QCOMPARE(TextFile::ReadAll(Path("cup.tour")), AutumnCup);
    // The link must survive as a link; a refusal that came after replacing it would leave an
    // ordinary file.
    QVERIFY(QFileInfo(Path("cup.txt")).isSymLink());
}

void TestConverterWindows::settingsFileNotWritable() {
    // A folder in place of the settings file: it reads as missing and cannot be written.
    QVERIFY(QDir().mkpath(TFrmTun::SettingsFileName()));
    StartProgram();
    QVERIFY(FrmTun->RBTab->isChecked());
    FrmMain->NTuning->trigger();
    FrmTun->RBProbel->click();
    FrmTun->SpBOK->click();
    QCOMPARE(modal_->Messages().size(), 1u);
    // The message names the absolute path, whatever form SettingsFileName returns.
    QCOMPARE(Describe(modal_->Messages().front()),
             Describe(ErrorBox(
                 kPlivex, QStringLiteral("Unable to write to %1")
                              .arg(QFileInfo(TFrmTun::SettingsFileName()).absoluteFilePath()))));
    // The user is back in the main window, and the choice holds for this run.
    QVERIFY(FrmMain->isVisible());
    QVERIFY(!FrmTun->isVisible());
    QVERIFY(FrmTun->RBProbel->isChecked());
    TextFile::Replace(Path("cup.tour"), AutumnCup);
    ChooseFiles(Path("cup.tour"), Path("cup.txt"));
    FrmMain->SpBConvert->click();
    QCOMPARE(TextFile::ReadAll(Path("cup.txt")), AutumnCupSpace);
}

// Files in folders whose names are markup: the boxes show the names as written, and no label
// or message box of the converter reads them as markup.
void TestConverterWindows::markupInFileNames() {
    // Declared before the windows are created, so that it is in place for everything they paint;
    // the list it holds must still be empty at the end.
    const ResourceLoads loads;
    StartProgram();
    const QString folder = dir_->filePath(MarkupPath()) + u'/';
    QVERIFY(QDir().mkpath(folder));
    TextFile::Replace(folder + QStringLiteral("cup.tour"), AutumnCup);
    const auto paintThenAccept = [](QWidget* box) {
        // Rendering the box makes its text be laid out, which is when markup would take effect.
        // Accepting it unpainted could miss that.
        box->grab();
        static_cast<QMessageBox*>(box)->accept();
    };
    // The folder "gone" is never created, so the first conversion raises the error box and the
    // second, with a good name, the success box. Both kinds are thereby tested for plain text.
    ChooseFiles(folder + QStringLiteral("cup.tour"), folder + QStringLiteral("gone/cup.txt"));
    modal_->Then(paintThenAccept);
    FrmMain->SpBConvert->click();
    modal_->ThenChooseFile(folder + QStringLiteral("cup.txt"));
    FrmMain->SpBOut->click();
    QCOMPARE(FrmMain->EdtOutFile->text(), folder + QStringLiteral("cup.txt"));
    modal_->Then(paintThenAccept);
    FrmMain->SpBConvert->click();
    QCOMPARE(TextFile::ReadAll(folder + QStringLiteral("cup.txt")), AutumnCupTab);
    QCOMPARE(modal_->Messages().size(), 2u);
    QCOMPARE(Describe(modal_->Messages()[0]),
             Describe(ErrorBox(kPlivex, QStringLiteral("Invalid filename"))));
    for (const SeenModal& box : modal_->Messages())
        QVERIFY(box.plainText);
    PaintAllWindows();
    QCOMPARE(LabelsReadingMarkup(), QStringList());
    QCOMPARE(loads.urls, QStringList());
}

void TestConverterWindows::aboutWindow() {
    StartProgram();
    // Three ways to close the window: its button, Return and Escape. Each must bring the main
    // window back, or the next round could not start from it.
    const auto leave = std::vector<std::function<void()>>{
        [] { AboutBox->OKButton->click(); },
        [] { QTest::keyClick(AboutBox, Qt::Key_Return); },
        [] { QTest::keyClick(AboutBox, Qt::Key_Escape); },
    };
    for (const auto& how : leave) {
        FrmMain->NAbutPro->trigger();
        QVERIFY(AboutBox->isVisible());
        QVERIFY(!FrmMain->isVisible());
        how();
        QVERIFY(!AboutBox->isVisible());
        QVERIFY(FrmMain->isVisible());
    }
    // None of the three ways may raise a message box.
    QVERIFY(modal_->seen.empty());
}

// Run at scale factor 1 and 2 by the test command.
void TestConverterWindows::windowTextsFit() {
    StartProgram();
    // The settings and About windows are measured although they were never shown. On failure the
    // message lists the texts that do not fit.
    for (QWidget* window : {static_cast<QWidget*>(FrmMain), static_cast<QWidget*>(FrmTun),
                            static_cast<QWidget*>(AboutBox)})
        QVERIFY2(TextsCutOff(window).isEmpty(), qPrintable(TextsCutOff(window).join(u'\n')));
}

QTEST_MAIN(TestConverterWindows)
#include "test_converterwindows.moc"
