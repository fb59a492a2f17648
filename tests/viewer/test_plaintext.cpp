// Texts from outside the viewer - its settings file, a tournament file, a file name - show as
// written in every label and message box; markup in them is never read, no picture loaded.
#include "AllWindows.h"
#include "HallWindow.h"
#include "ModalHelper.h"
#include "PlainText.h"
#include "TextFile.h"
#include "ViewerFixture.h"

#include <QAction>
#include <QTableView>

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A tournament file of two teams with `text` as every text it holds.
QByteArray TourWithTexts(const QString& text) {
    const QString second = text + QStringLiteral(" 2");
    QStringList lines{
        "[File]",       "FileVersion=2", "[Tournament]", "Name=" + text, "Complementary=" + text,
        "Link=" + text, "ComAmount=2",   "QAmount=1",    "[Commands]",   "1=" + text,
        "2=" + second};
    for (const QString& team : {text, second})
        lines << u'[' + team + u']' << "1=1"
              << "Number=1"
              << "Amount=1"
              << "AllAmount=1"
              << "Rating=1";
    return Cp1251Lines(lines);
}

// Answers a message box once it has been painted, as the operator would see it.
void PaintThenAccept(QWidget* box) {
    box->grab();
    static_cast<QMessageBox*>(box)->accept();
}

} // namespace

class TestPlainText : public QObject {
    Q_OBJECT
private slots:
    void init() { WriteSettings({}); }
    void cleanup() { WriteSettings({}); }

    void settingsTexts_data() { MarkupRows(); }
    void settingsTexts();
    void tournamentTexts_data() { MarkupRows(); }
    void tournamentTexts();
    void hallTexts_data() { MarkupRows(); }
    void hallTexts();
    void fileNameInErrorBox();
};

void TestPlainText::settingsTexts() {
    QFETCH(QString, text);
    WriteSettings({"[Main]", "NameTournament=" + text, "Complementary=" + text, "Link=" + text});
    ResourceLoads loads;
    AllWindows w;
    PaintAllWindows();
    for (const QLabel* label : {FrmMain->Label1, FrmMain->Label2, FrmMain->Label3})
        QVERIFY2(ShownAsWritten(label, text), qPrintable(label->objectName()));
    for (const QLineEdit* edit : {FrmTuning->LENameTour, FrmTuning->LEDopInf, FrmTuning->LELink})
        QCOMPARE(edit->text(), text);
    QCOMPARE(LabelsReadingMarkup(), QStringList());
    QCOMPARE(loads.urls, QStringList());
}

void TestPlainText::tournamentTexts() {
    QFETCH(QString, text);
    const QTemporaryDir dir;
    const QString tour = dir.filePath(QStringLiteral("cup.tour"));
    TextFile::Replace(tour, TourWithTexts(text));
    ResourceLoads loads;
    AllWindows w;
    ModalHelper modals;
    modals.ThenChooseFile(tour);
    modals.Then(PaintThenAccept);
    FrmMain->NLoadClick();
    PaintAllWindows();
    QCOMPARE(modals.Messages().size(), 1u);
    QCOMPARE(Describe(modals.Messages()[0]),
             Describe(NoteBox(QStringLiteral("Хорошая новость"),
                              QStringLiteral("Чтение результатов произведено успешно"))));
    for (const QLabel* label : {FrmMain->Label1, FrmMain->Label2, FrmMain->Label3})
        QVERIFY2(ShownAsWritten(label, text), qPrintable(label->objectName()));
    QCOMPARE(Cell(2, 1), text);
    QCOMPARE(Cell(2, 2), text + QStringLiteral(" 2"));
    QCOMPARE(LabelsReadingMarkup(), QStringList());

    // A failed save, into a folder that is not there and whose name is markup.
    modals.ThenChooseFile(dir.filePath(MarkupPath() + QStringLiteral("/cup.tour")));
    modals.Then(PaintThenAccept);
    FrmMain->NSaveClick();
    QCOMPARE(modals.Messages().size(), 2u);
    QCOMPARE(Describe(modals.Messages()[1]),
             Describe(ErrorBox(QCoreApplication::applicationName(), "Invalid filename")));
    for (const SeenModal& box : modals.Messages())
        QVERIFY(box.plainText);
    PaintAllWindows();
    QCOMPARE(LabelsReadingMarkup(), QStringList());
    QCOMPARE(loads.urls, QStringList());
}

// The hall screen shows the headings and the team names from a file as written too.
void TestPlainText::hallTexts() {
    QFETCH(QString, text);
    const QTemporaryDir dir;
    const QString tour = dir.filePath(QStringLiteral("cup.tour"));
    TextFile::Replace(tour, TourWithTexts(text));
    ResourceLoads loads;
    AllWindows w;
    FrmMain->NHall->trigger();
    ModalHelper modals;
    modals.ThenChooseFile(tour);
    FrmMain->NLoadClick();
    PaintAllWindows();
    for (const QLabel* label : {FrmHall->Label1, FrmHall->Label2})
        QVERIFY2(ShownAsWritten(label, text), qPrintable(label->objectName()));
    const QAbstractItemModel* hall = FrmHall->SGdHall->model();
    QCOMPARE(hall->rowCount(), 2);
    QCOMPARE(hall->index(0, 2).data().toString(), text);
    QCOMPARE(hall->index(1, 2).data().toString(), text + QStringLiteral(" 2"));
    QCOMPARE(LabelsReadingMarkup(), QStringList());
    QCOMPARE(loads.urls, QStringList());
}

// The error box names the settings file by its full path. This test runs itself again from a
// copy in a folder whose name is markup, where saving the settings fails.
void TestPlainText::fileNameInErrorBox() {
    if (!qEnvironmentVariableIsSet("TABLIVO_MARKUP_FOLDER")) {
        const QTemporaryDir dir;
        const QString folder = dir.filePath(MarkupPath());
        const QString self = QCoreApplication::applicationFilePath();
        const QString copy = folder + u'/' + QFileInfo(self).fileName();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(self, copy));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TABLIVO_MARKUP_FOLDER"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QGuiApplication::platformName());
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(copy, {QStringLiteral("fileNameInErrorBox")});
        QVERIFY(child.waitForFinished(120000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAll().constData());
        return;
    }
    QVERIFY2(ExeDir().contains(MarkupPath()), qPrintable(ExeDir()));
    QVERIFY(QDir().mkpath(SettingsPath())); // a folder where the file should go
    ResourceLoads loads;
    AllWindows w;
    ModalHelper modals;
    modals.Then(PaintThenAccept);
    FrmTuning->SBSaveExitClick();
    QCOMPARE(modals.Messages().size(), 1u);
    const SeenModal box = modals.Messages()[0];
    QCOMPARE(Describe(box),
             Describe(ErrorBox(QCoreApplication::applicationName(),
                               "Unable to write to " + QDir::toNativeSeparators(SettingsPath()))));
    QVERIFY(box.plainText);
    QCOMPARE(loads.urls, QStringList());
}

QTEST_MAIN(TestPlainText)
#include "test_plaintext.moc"
