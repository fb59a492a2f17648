// Every write the viewer makes, failing on purpose through its real handlers: the error box and
// nothing else, the earlier file whole, the table as it was, and the program still working
// once the fault is gone.
#include "AllWindows.h"
#include "Application.h"
#include "Faults.h"
#include "ModalHelper.h"
#include "TestFiles.h"
#include "ViewerFixture.h"
#include "Widgets.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <new>

namespace {

enum class Write { Save, Autosave, Exit, Settings };

const QStringList kSettings{"[Main]",
                            "ComAmount=3",
                            "NameTournament=Кубок",
                            "Complementary=Тур 1",
                            "Link=site",
                            "FormColor=15780518",
                            "AmountQ=4",
                            "SortedOnPoints=1",
                            "VisualSorted=1",
                            "NumFirstQ=1"};

const QByteArray kEarlierTour = "[File]\r\nFileVersion=2\r\n[Tournament]\r\nName=old\r\n";

// Number, team and four question cells of the three team rows.
const QList<QStringList> kTeams{{"7", "Alpha", "+", "", "", ""},
                                {"8", QStringLiteral("Бета"), "+", "+", "+", ""},
                                {"9", "Gamma", "+", "+", "", ""}};

// The same rows scored and ranked: in-tour, total and rating after the question cells.
const QStringList kComputed{QStringLiteral("1|8|Бета|+|+|+||3|3|3"), "2|9|Gamma|+|+|||2|2|1",
                            "3|7|Alpha|+||||1|1|0"};

void FillTable() {
    for (int r = 1; r <= kTeams.size(); ++r)
        for (int c = 0; c < kTeams[r - 1].size(); ++c)
            SetCell(c + 1, r, kTeams[r - 1][c]);
}

// What the operator sees and has typed: captions, counts, windows, settings controls, cells.
QStringList Snapshot() {
    const TFrmTuning* t = FrmTuning;
    QStringList out{FrmMain->Label1->text(),
                    FrmMain->Label2->text(),
                    FrmMain->Label3->text(),
                    QStringLiteral("%1 teams, %2 questions")
                        .arg(FrmMain->Kernel().TeamCount)
                        .arg(FrmMain->Kernel().QuestionCount),
                    QStringLiteral("main shown %1, settings shown %2")
                        .arg(FrmMain->isVisible())
                        .arg(t->isVisible()),
                    QStringList{t->LENameTour->text(), t->LEDopInf->text(), t->LELink->text(),
                                t->LEColCom->text(), t->LEAmountQ->text(),
                                QString::number(t->RBQ->isChecked()),
                                QString::number(t->RBInPosition->isChecked())}
                        .join(u'|')};
    for (int r = 0; r < FrmMain->Cells().RowCount(); ++r)
        out << Row(r, 0, FrmMain->Cells().ColCount() - 1).join(u'|');
    return out;
}

// Runs `command` from the application's own event loop, as a menu click does, and gives the
// loop's exit code: kStillRunning when the command left the program running.
constexpr int kStillRunning = 77;
int FromEventLoop(const std::function<void()>& command) {
    QObject context; // ends the pending timer if the loop stops first
    QTimer::singleShot(0, &context, [&] {
        command();
        QTimer::singleShot(0, &context, [] { QCoreApplication::exit(kStillRunning); });
    });
    return QCoreApplication::exec();
}

} // namespace

Q_DECLARE_METATYPE(Write)

class TestViewerFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        Application::Start(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                           QStringLiteral("Tablivo"));
    }
    void cleanup() {
        WriteSettings({});
        QFile::remove(AutosavePath());
    }

    void failedWrite_data();
    void failedWrite();
    void outOfMemoryIsSaidInRussian();

private:
    QTemporaryDir dir_;
};

void TestViewerFaults::failedWrite_data() {
    QTest::addColumn<Write>("write");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("earlier"); // whether the target file exists before the command
    QTest::addColumn<QString>("message");
    const QString invalid = QStringLiteral("Invalid filename");
    const QString denied = QStringLiteral("File access denied");
    const QString full = QStringLiteral("Disk full");
    const QString ini = QStringLiteral("Unable to write to %1");
    QTest::newRow("save, folder missing")
        << Write::Save << Fault::MissingFolder << false << invalid;
    QTest::newRow("save, read-only") << Write::Save << Fault::ReadOnly << true << denied;
    QTest::newRow("save, size limit") << Write::Save << Fault::FileSizeLimit << true << full;
    QTest::newRow("save, full disk") << Write::Save << Fault::FullDisk << true << full;
    QTest::newRow("autosave, read-only") << Write::Autosave << Fault::ReadOnly << true << denied;
    QTest::newRow("autosave, size limit")
        << Write::Autosave << Fault::FileSizeLimit << true << full;
    QTest::newRow("autosave, full disk") << Write::Autosave << Fault::FullDisk << true << full;
    QTest::newRow("exit, read-only") << Write::Exit << Fault::ReadOnly << true << denied;
    // Emptying a file takes no room, so on a full disk only a missing autosave fails.
    QTest::newRow("exit, full disk") << Write::Exit << Fault::FullDisk << false << full;
    QTest::newRow("settings, read-only") << Write::Settings << Fault::ReadOnly << true << ini;
    QTest::newRow("settings, size limit") << Write::Settings << Fault::FileSizeLimit << true << ini;
    QTest::newRow("settings, full disk") << Write::Settings << Fault::FullDisk << true << ini;
    // A named pipe that nobody reads: refused at once, the program never waits for a reader.
    QTest::newRow("save, fifo") << Write::Save << Fault::Fifo << true << denied;
    QTest::newRow("autosave, fifo") << Write::Autosave << Fault::Fifo << true << denied;
    QTest::newRow("exit, fifo") << Write::Exit << Fault::Fifo << true << denied;
    QTest::newRow("settings, fifo") << Write::Settings << Fault::Fifo << true << ini;
    // A file its owner marked read-only, in a folder that takes changes: refused, as on Windows.
    QTest::newRow("save, read-only file") << Write::Save << Fault::ReadOnlyFile << true << denied;
    QTest::newRow("autosave, read-only file")
        << Write::Autosave << Fault::ReadOnlyFile << true << denied;
    QTest::newRow("exit, read-only file") << Write::Exit << Fault::ReadOnlyFile << true << denied;
    QTest::newRow("settings, read-only file")
        << Write::Settings << Fault::ReadOnlyFile << true << ini;
}

void TestViewerFaults::failedWrite() {
    QFETCH(Write, write);
    QFETCH(Fault, fault);
    QFETCH(bool, earlier);
    QFETCH(QString, message);

    WriteSettings(kSettings);
    AllWindows windows;
    FillTable();
    const bool save = write == Write::Save;
    const QString folder = save ? dir_.filePath(QTest::currentDataTag()) : ExeDir().chopped(1);
    const QString target = folder + u'/' +
                           (save                       ? QStringLiteral("t.tour")
                            : write == Write::Settings ? QStringLiteral("Tablivo.ini")
                                                       : QStringLiteral("Temp.tmp"));
    message.replace(QStringLiteral("%1"), target);
    FolderFiles files;
    if (!save)
        files << qMakePair(QStringLiteral("Tablivo.ini"), Cp1251Lines(kSettings));
    if (earlier && write != Write::Settings)
        files << qMakePair(QFileInfo(target).fileName(), kEarlierTour);
    const QByteArray earlierBytes = files.isEmpty() ? QByteArray() : files.constLast().second;

    if (write == Write::Settings) {
        FrmMain->NTunings->trigger();
        FrmTuning->LENameTour->setText(QStringLiteral("Новый кубок"));
        FrmTuning->UpDown->SetPosition(12);
    }
    const QStringList before = Snapshot();
    ModalHelper modal;
    // The settings change the question count of a table that holds teams: the question before
    // the table is laid out afresh is answered Yes, and only the reports are looked at.
    auto reports = [&modal] {
        std::vector<SeenModal> out;
        for (const SeenModal& m : modal.Messages())
            if (m.icon != QMessageBox::Question)
                out.push_back(m);
        return out;
    };
    int exitCode = kStillRunning;
    auto command = [&] {
        switch (write) {
        case Write::Save:
            modal.ThenChooseFile(target);
            if (QFileInfo::exists(target)) // another file than the last one saved
                modal.ThenPress(QMessageBox::Yes);
            FrmMain->NSaveClick();
            break;
        case Write::Autosave:
            FrmMain->Image1Click();
            break;
        case Write::Exit:
            modal.ThenPress(QMessageBox::No); // the table changed: not saved
            exitCode = FromEventLoop([] { FrmMain->NExitClick(); });
            break;
        case Write::Settings:
            modal.ThenPress(QMessageBox::Yes);
            FrmTuning->SBSaveExitClick();
            break;
        }
    };

    {
        FolderFault on(fault, folder, files);
        if (!on.Ok())
            QSKIP("this fault cannot be made here");
        const QStringList listed = FolderFault::Listing(folder);
        on.During(command);

        QVERIFY2(!on.Blocked(), "the write waited for a reader of the pipe");
        QCOMPARE(reports().size(), 1u);
        QCOMPARE(Describe(reports()[0]), Describe(ErrorBox(QStringLiteral("Tablivo"), message)));
        // The event loop's end (the program's, were it not a test) keeps the changed table in
        // the recovery file, where the folder takes it.
        QStringList after = FolderFault::Listing(folder);
        after.removeIf(
            [](const QString& f) { return f.startsWith(QStringLiteral("Recovery.tmp")); });
        QCOMPARE(after, listed);
        if (fault == Fault::Fifo)
            QVERIFY(FifoWithoutReader::IsFifo(target));
        else if (earlier)
            QCOMPARE(TextFile::ReadAll(target), earlierBytes);
        else
            QVERIFY(!QFileInfo::exists(target));
        // A failed autosave keeps the computed table; nothing else changes anything.
        QStringList expected = before;
        if (write == Write::Autosave)
            expected = before.mid(0, before.size() - kComputed.size()) + kComputed;
        QCOMPARE(Snapshot(), expected);
        QCOMPARE(exitCode, kStillRunning);
        on.Lift();
    }

    // The same command works once the fault is gone.
    const QString reference = dir_.filePath(QStringLiteral("reference.tour"));
    FrmMain->WriteTournamentFile(reference);
    const QStringList computed = Snapshot();
    command();
    switch (write) {
    case Write::Save:
        QCOMPARE(reports().size(), 2u);
        QCOMPARE(Describe(reports()[1]),
                 Describe(NoteBox(QStringLiteral("Хорошая новость"),
                                  QStringLiteral("Сохранение произведено успешно"))));
        QCOMPARE(TextFile::ReadAll(target), TextFile::ReadAll(reference));
        break;
    case Write::Autosave:
        QCOMPARE(Snapshot(), computed);
        QCOMPARE(TextFile::ReadAll(target), TextFile::ReadAll(reference));
        break;
    case Write::Exit:
        QCOMPARE(exitCode, 0);
        QVERIFY(QFileInfo(target).isFile());
        QCOMPARE(TextFile::ReadAll(target), QByteArray());
        break;
    case Write::Settings:
        QVERIFY(FrmMain->isVisible());
        QVERIFY(!FrmTuning->isVisible());
        QCOMPARE(FrmMain->Label1->text(), QStringLiteral("Новый кубок"));
        QCOMPARE(FrmMain->Cells().ColCount(), 12 + 6);
        QStringList saved = kSettings;
        saved[2] = QStringLiteral("NameTournament=Новый кубок");
        saved[6] = QStringLiteral("AmountQ=12");
        QCOMPARE(TextFile::ReadAll(target), Cp1251Lines(saved));
        break;
    }
    if (write != Write::Save)
        QCOMPARE(reports().size(), 1u);
}

// Memory running out anywhere in a command ends it with the error box, in the user's language.
void TestViewerFaults::outOfMemoryIsSaidInRussian() {
    ModalHelper modal;
    Application::Run([] { throw std::bad_alloc(); });
    QCOMPARE(
        DescribeAll(modal.seen),
        DescribeAll({ErrorBox(QStringLiteral("Tablivo"), QStringLiteral("Недостаточно памяти"))}));
}

QTEST_MAIN(TestViewerFaults)
#include "test_viewerfaults.moc"
