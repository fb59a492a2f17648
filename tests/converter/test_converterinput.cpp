// The converter's input as the operator gives it: paths typed into the boxes, ".txt" for an
// output named without an extension, dialogs that open in the folder last used, and tournament
// files that are cut off or in UTF-8.
#include "Application.h"
#include "CodePage.h"
#include "ConverterWindows.h"
#include "ModalHelper.h"
#include "TextFile.h"
#include "TourFixture.h"
#include "TourToText.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

QString Fixture(const char* name) {
    return QStringLiteral(TEST_DATA_DIR "/damaged/") + QString::fromLatin1(name);
}

const SeenModal Converted =
    NoteBox(QStringLiteral("Хорошая новость!"), QStringLiteral("Фал успешно конвертирован"));

void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

class TestConverterInput : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QFile::remove(TFrmTun::SettingsFileName());
        dir_ = std::make_unique<QTemporaryDir>();
        StartProgram();
    }
    void cleanup() {
        EndProgram();
        dir_.reset();
        QFile::remove(TFrmTun::SettingsFileName());
    }

    void typedPaths_data();
    void typedPaths();
    void dialogsOpenInTheFolderLastUsed();
    void cutOffFileAsksFirst_data();
    void cutOffFileAsksFirst();
    void utf8FileGivesWindows1251Text();

private:
    QString Path(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestConverterInput::typedPaths_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "result"
                                  << "result.txt";
    // A file of exactly that name is taken as named, as a chosen file always was.
    QTest::newRow("existing file without extension") << "existing"
                                                     << "existing";
    QTest::newRow("with extension") << "result.csv"
                                    << "result.csv";
    QTest::newRow("in a folder with a dot") << "out.d/result"
                                            << "out.d/result.txt";
}

void TestConverterInput::typedPaths() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("out.d")));
    TextFile::Replace(Path("existing"), "earlier");
    TextFile::Replace(Path("cup.tour"), AutumnCup);
    ModalHelper modals;
    // Blanks around a typed path are no part of it.
    Type(FrmMain->EdtTourFile, Path("cup.tour") + u' ');
    Type(FrmMain->EdtOutFile, QStringLiteral("  ") + dir_->path() + u'/' + typed + u' ');
    FrmMain->SpBConvert->click();
    QCOMPARE(DescribeAll(modals.seen), QStringList{Describe(Converted)});
    QCOMPARE(TextFile::ReadAll(Path(written)), AutumnCupTab);
}

// Either dialog opens where a file was last chosen, or where the path in its box points.
void TestConverterInput::dialogsOpenInTheFolderLastUsed() {
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("games")));
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("typed")));
    const QString games = QDir(Path("games")).canonicalPath();
    TextFile::Replace(games + "/cup.tour", AutumnCup);
    ModalHelper modals;
    modals.ThenChooseFile(games + "/cup.tour");
    FrmMain->SpBTourFile->click();
    QString opened;
    modals.Then([&opened](QWidget* w) {
        opened = static_cast<QFileDialog*>(w)->directory().canonicalPath();
        static_cast<QDialog*>(w)->reject();
    });
    FrmMain->SpBOut->click();
    QCOMPARE(opened, games);

    Type(FrmMain->EdtTourFile, Path("typed") + "/x.tour");
    modals.Then([&opened](QWidget* w) {
        opened = static_cast<QFileDialog*>(w)->directory().canonicalPath();
        static_cast<QDialog*>(w)->reject();
    });
    FrmMain->SpBTourFile->click();
    QCOMPARE(opened, QDir(Path("typed")).canonicalPath());
    QCOMPARE(FrmMain->EdtTourFile->text(), Path("typed") + "/x.tour");
}

void TestConverterInput::cutOffFileAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestConverterInput::cutOffFileAsksFirst() {
    QFETCH(bool, yes);
    TextFile::Replace(Path("out.txt"), "earlier");
    ModalHelper modals;
    modals.ThenPress(yes ? QMessageBox::Yes : QMessageBox::No);
    Type(FrmMain->EdtTourFile, Fixture("truncated.tour"));
    Type(FrmMain->EdtOutFile, Path("out.txt"));
    FrmMain->SpBConvert->click();
    const SeenModal question = QuestionBox(
        QStringLiteral("Неполный файл"),
        QStringLiteral("Файл неполон: у 2 команд из 4 нет результатов (Кот учёный, Лис). "
                       "Конвертировать всё равно?"));
    if (!yes) {
        QCOMPARE(DescribeAll(modals.seen), QStringList{Describe(question)});
        QCOMPARE(TextFile::ReadAll(Path("out.txt")), QByteArray("earlier"));
        return;
    }
    QCOMPARE(DescribeAll(modals.seen), (QStringList{Describe(question), Describe(Converted)}));
    // The teams without sections come out with the reader's defaults.
    QVERIFY(TextFile::ReadAll(Path("out.txt"))
                .endsWith(CodePage::Encode(u"\r\nЛис\t0\t0\t0\t0\t0\t0\r\n")));
}

// The same text as from the Windows-1251 file, in Windows-1251, with or without the BOM.
void TestConverterInput::utf8FileGivesWindows1251Text() {
    const QByteArray expected = TourText(TextFile::ReadAll(Fixture("complete.tour")), '\t');
    QVERIFY(expected.contains(CodePage::Encode(u"Кот учёный\t1\t1\t1\t3\t3\t4\r\n")));
    for (const char* file : {"utf8.tour", "utf8-bom.tour"}) {
        ConvertTourFile(Fixture(file), Path("out.txt"), '\t');
        QCOMPARE(TextFile::ReadAll(Path("out.txt")), expected);
    }
}

QTEST_MAIN(TestConverterInput)
#include "test_converterinput.moc"
