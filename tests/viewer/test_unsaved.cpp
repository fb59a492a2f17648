// Work that no file holds yet, through the operator's keys: the question before a command drops
// a changed table, the question before Save replaces another file, and the recovery file that
// keeps the table between counts.
#include "KeyScript.h"
#include "ModalHelper.h"
#include "TextFile.h"
#include "TourFormat.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const QStringList Settings{"[Main]", "ComAmount=3", "AmountQ=10"};
const SeenModal SaveQuestion{QStringLiteral("QMessageBox"), QStringLiteral("Tablivo"),
                             QStringLiteral("Сохранить изменения в таблице?"),
                             QMessageBox::Question, 3};
const SeenModal ReadDone = NoteBox(QStringLiteral("Хорошая новость"),
                                   QStringLiteral("Чтение результатов произведено успешно"));
const SeenModal SaveDone =
    NoteBox(QStringLiteral("Хорошая новость"), QStringLiteral("Сохранение произведено успешно"));

// Three teams with a mark each, named from `first` on.
QByteArray TourBytes(char first) {
    TourData tour;
    tour.Name = QStringLiteral("Кубок");
    tour.TeamCount = 3;
    tour.QuestionCount = 10;
    for (int i = 0; i < 3; ++i) {
        TourTeam t;
        t.Name = QString(QChar(first + i));
        t.Number = QString::number(i + 1);
        t.Amount = t.AllAmount = t.Rating = QStringLiteral("1");
        t.Marks.assign(10, false);
        t.Marks.set(std::size_t(i), true);
        tour.Teams.push_back(t);
    }
    return TourFormat::Write(tour);
}

constexpr int StillRunning = 77;
// Runs `command` inside the event loop, as a menu click does; the loop's exit code, or
// StillRunning when the program went on.
int FromEventLoop(const std::function<void()>& command) {
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        command();
        QTimer::singleShot(0, &context, [] { QCoreApplication::exit(StillRunning); });
    });
    return QCoreApplication::exec();
}

// The command as the operator gives it: Exit's code where it left the event loop, else
// StillRunning.
int Give(const QString& command) {
    if (command == "NExit")
        return FromEventLoop([] { FrmMain->NExit->trigger(); });
    FrmMain->findChild<QAction*>(command)->trigger();
    return StillRunning;
}

QString Names() {
    return Row(1, 2, 2).join(QString()) + Row(2, 2, 2).join(QString()) +
           Row(3, 2, 2).join(QString());
}

} // namespace

class TestUnsaved : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void changedTableAsksFirst_data();
    void changedTableAsksFirst();
    void unchangedTableAsksNothing_data();
    void unchangedTableAsksNothing();
    void saveAsksBeforeReplacingAnotherFile();
    void recoveryFileFollowsTheTable();
    void burstOfTypingWritesOncePerInterval();
    void startOffersRecovery_data();
    void startOffersRecovery();
    void recoveryKeepsEveryRow();
    void restoreTakesTheNewer_data();
    void restoreTakesTheNewer();

private:
    QString Path(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }
    // Loads a.tour through Ctrl+O: a table the operator has not changed.
    void LoadFirstTour(ModalHelper& modals);

    std::unique_ptr<QTemporaryDir> dir_;
};

void TestUnsaved::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QFile::remove(AutosavePath());
    QFile::remove(TFrmMain::RecoveryPath());
    TextFile::Replace(Path("a.tour"), TourBytes('A'));
    TextFile::Replace(Path("x.tour"), TourBytes('X'));
}

void TestUnsaved::cleanup() {
    WriteSettings({});
    QFile::remove(AutosavePath());
    QFile::remove(TFrmMain::RecoveryPath());
}

void TestUnsaved::LoadFirstTour(ModalHelper& modals) {
    modals.ThenChooseFile(Path("a.tour"));
    TypeKeys("<Ctrl+O>");
    QCOMPARE(Names(), QStringLiteral("ABC"));
    modals.seen.clear();
}

void TestUnsaved::changedTableAsksFirst_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    for (const char* command : {"NExit", "NLoad", "NProdolz", "NRestore"}) {
        QTest::addRow("%s, cancel", command) << command << int(QMessageBox::Cancel);
        QTest::addRow("%s, no", command) << command << int(QMessageBox::No);
        QTest::addRow("%s, yes", command) << command << int(QMessageBox::Yes);
    }
}

// Cancel leaves everything as it was; No goes on; Yes saves through Save, then goes on.
void TestUnsaved::changedTableAsksFirst() {
    QFETCH(QString, command);
    QFETCH(int, answer);
    GameWindow w(Settings);
    FrmMain->TRecovery->setInterval(60000); // Restore is to find the autosave the newer file
    ModalHelper modals;
    LoadFirstTour(modals);
    TextFile::Replace(AutosavePath(), TourBytes('X'));
    SetCurrentCell(5, 1);
    TypeKeys("+<Enter>");
    QVERIFY(FrmMain->TableChanged());

    modals.ThenPress(QMessageBox::StandardButton(answer));
    if (answer == QMessageBox::Yes)
        modals.ThenChooseFile(Path("saved.tour"));
    const bool goesOn = answer != QMessageBox::Cancel;
    if (goesOn && answer == QMessageBox::Yes)
        modals.Then({}); // the save message
    if (goesOn && (command == "NLoad" || command == "NProdolz"))
        modals.ThenChooseFile(Path("x.tour"));
    const int exitCode = Give(command);

    QVERIFY(!modals.seen.empty());
    QCOMPARE(Describe(modals.seen[0]), Describe(SaveQuestion));
    if (answer == QMessageBox::Yes) {
        QCOMPARE(Describe(modals.seen[1]), Describe(FileDialog("SaveDlg", "Save As")));
        QCOMPARE(Describe(modals.seen[2]), Describe(SaveDone));
        QVERIFY(TextFile::ReadAll(Path("saved.tour")).contains("[A]\r\n1=1\r\n2=0\r\n3=1\r\n"));
    }
    if (!goesOn) {
        QCOMPARE(modals.seen.size(), 1u);
        QCOMPARE(Row(1, 2, 5), (QStringList{"A", "X", "", "+"}));
        QCOMPARE(exitCode, StillRunning);
        QCOMPARE(TextFile::ReadAll(AutosavePath()), TourBytes('X'));
        return;
    }
    if (command == "NExit") {
        QCOMPARE(exitCode, 0);
        QCOMPARE(QFileInfo(AutosavePath()).size(), 0);
        QVERIFY(!QFile::exists(TFrmMain::RecoveryPath()));
    } else {
        QCOMPARE(Names(), QStringLiteral("XYZ"));
        QCOMPARE(Describe(modals.seen.back()), Describe(ReadDone));
    }
}

void TestUnsaved::unchangedTableAsksNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("exit") << "NExit";
    QTest::newRow("load") << "NLoad";
    QTest::newRow("continue") << "NProdolz";
    QTest::newRow("restore") << "NRestore";
}

// Loaded, and unchanged since: the commands work as they always did.
void TestUnsaved::unchangedTableAsksNothing() {
    QFETCH(QString, command);
    GameWindow w(Settings);
    ModalHelper modals;
    LoadFirstTour(modals);
    TextFile::Replace(AutosavePath(), TourBytes('X'));
    QVERIFY(!FrmMain->TableChanged());
    if (command == "NLoad" || command == "NProdolz")
        modals.ThenChooseFile(Path("x.tour"));
    const int exitCode = Give(command);
    for (const SeenModal& m : modals.seen)
        QVERIFY2(m.icon != QMessageBox::Question, qPrintable(Describe(m)));
    if (command == "NExit") {
        QCOMPARE(exitCode, 0);
        QCOMPARE(QFileInfo(AutosavePath()).size(), 0);
    } else {
        QCOMPARE(Names(), QStringLiteral("XYZ"));
    }
}

// The file last saved or loaded is saved over without a question; any other existing file, a
// continued tour's source among them, is replaced only after the dialog's question.
void TestUnsaved::saveAsksBeforeReplacingAnotherFile() {
    GameWindow w(Settings);
    ModalHelper modals;
    LoadFirstTour(modals);
    const QByteArray before = TextFile::ReadAll(Path("x.tour"));
    auto replaceQuestion = [](const SeenModal& m) {
        return m.className == "QMessageBox" && m.icon == QMessageBox::Question && m.buttons == 2 &&
               m.text.contains(QStringLiteral("x.tour"));
    };

    // Onto the loaded file: no question.
    SetCurrentCell(5, 2);
    TypeKeys("+<Enter>");
    modals.ThenChooseFile(Path("a.tour"));
    TypeKeys("<Ctrl+S>");
    QCOMPARE(DescribeAll(modals.seen),
             (QStringList{Describe(FileDialog("SaveDlg", "Save As")), Describe(SaveDone)}));
    QVERIFY(TextFile::ReadAll(Path("a.tour")).contains("[B]\r\n1=0\r\n2=1\r\n3=1\r\n"));

    // Onto another file: No keeps the dialog open and the file as it was.
    modals.seen.clear();
    modals.ThenChooseFile(Path("x.tour"));
    modals.ThenPress(QMessageBox::No);
    modals.ThenCancel();
    TypeKeys("<Ctrl+S>");
    QCOMPARE(modals.seen.size(), 4u);
    QVERIFY2(replaceQuestion(modals.seen[1]), qPrintable(Describe(modals.seen[1])));
    QCOMPARE(Describe(modals.seen[2]), Describe(FileDialog("SaveDlg", "Save As")));
    QCOMPARE(Describe(modals.seen[3]),
             Describe(NoteBox("Отклонено пользователем", "Сохранение не произведено")));
    QCOMPARE(TextFile::ReadAll(Path("x.tour")), before);

    // Yes replaces it, and it becomes the file saved again without a question.
    modals.seen.clear();
    modals.ThenChooseFile(Path("x.tour"));
    modals.ThenPress(QMessageBox::Yes);
    TypeKeys("<Ctrl+S>");
    QVERIFY(replaceQuestion(modals.seen[1]));
    QVERIFY(TextFile::ReadAll(Path("x.tour")).contains("[A]"));
    modals.seen.clear();
    modals.ThenChooseFile(Path("x.tour"));
    TypeKeys("<Ctrl+S>");
    QCOMPARE(modals.seen.size(), 2u);

    // The next tour, continued from x.tour, does not go over it silently.
    modals.seen.clear();
    modals.ThenChooseFile(Path("x.tour"));
    FrmMain->NProdolz->trigger();
    modals.seen.clear();
    const QByteArray tour1 = TextFile::ReadAll(Path("x.tour"));
    modals.ThenChooseFile(Path("x.tour"));
    modals.ThenPress(QMessageBox::No);
    modals.ThenCancel();
    TypeKeys("<Ctrl+S>");
    QVERIFY(replaceQuestion(modals.seen[1]));
    QCOMPARE(TextFile::ReadAll(Path("x.tour")), tour1);
}

// Written a moment after typing, unranked and with the marks; gone once a count or a save holds
// the table.
void TestUnsaved::recoveryFileFollowsTheTable() {
    GameWindow w(Settings);
    const QString recovery = TFrmMain::RecoveryPath();
    SetCurrentCell(2, 1);
    TypeKeys("Сова<Enter>Ёж<Enter>Кот<Enter>");
    SetCurrentCell(6, 3);
    TypeKeys("+<Enter>");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(recovery).size() > 0, 2000);
    TourData tour;
    QTRY_COMPARE(TourFormat::Read(TextFile::ReadAll(recovery), TourFormat::ReadPart::Whole, tour),
                 TourFormat::ReadStatus::Read);
    QCOMPARE(tour.Teams.size(), 3u);
    QCOMPARE(tour.Teams[2].Name, QStringLiteral("Кот"));
    QVERIFY(tour.Teams[2].Marks[3]);
    QVERIFY(TextFile::ReadAll(AutosavePath()).isEmpty());

    TypeKeys("<F9>"); // the count's autosave covers it
    QTRY_VERIFY(!QFile::exists(recovery));
    QVERIFY(QFileInfo(AutosavePath()).size() > 0);
    QVERIFY(FrmMain->TableChanged());

    SetCurrentCell(4, 1);
    TypeKeys("+<Enter>");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(recovery), 2000);
    ModalHelper modals;
    modals.ThenChooseFile(Path("t.tour"));
    TypeKeys("<Ctrl+S>");
    QTRY_VERIFY(!QFile::exists(recovery));
    QVERIFY(!FrmMain->TableChanged());
}

// The recovery timer is not restarted by each key, so a burst never puts it off nor writes
// more than once in its interval.
void TestUnsaved::burstOfTypingWritesOncePerInterval() {
    GameWindow w(Settings);
    QSignalSpy writes(FrmMain->TRecovery, &QTimer::timeout);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 40; ++i) {
        SetCurrentCell(3 + i % 10, 1 + i % 3);
        TypeKeys(i % 2 ? "<Delete>" : "+<Enter>");
        QTest::qWait(40);
    }
    const qint64 typed = clock.elapsed();
    QVERIFY2(writes.count() >= 1, "a burst longer than the interval writes within it");
    QVERIFY2(writes.count() <= typed / FrmMain->TRecovery->interval() + 1,
             qPrintable(QStringLiteral("%1 writes in %2 ms").arg(writes.count()).arg(typed)));
}

void TestUnsaved::startOffersRecovery_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("enter"); // the default button, as a reflexive Enter gives it
    QTest::newRow("yes") << true << false;
    QTest::newRow("no") << false << false;
    QTest::newRow("Enter restores") << true << true;
}

// What a crash left in the recovery file is offered at the next start.
void TestUnsaved::startOffersRecovery() {
    QFETCH(bool, yes);
    QFETCH(bool, enter);
    {
        GameWindow w(Settings);
        SetCurrentCell(2, 1);
        TypeKeys("Сова<Enter>");
        SetCurrentCell(7, 1);
        TypeKeys("+<Enter>");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(TFrmMain::RecoveryPath()).size() > 0, 2000);
    } // gone without Exit, as after kill -9
    GameWindow w(Settings);
    ModalHelper modals;
    if (enter)
        modals.Then([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    else
        modals.ThenPress(yes ? QMessageBox::Yes : QMessageBox::No);
    FrmMain->OfferRecovery();
    QVERIFY(!modals.seen.empty());
    QCOMPARE(modals.seen[0].icon, QMessageBox::Question);
    QCOMPARE(modals.seen[0].title, QStringLiteral("Восстановление таблицы"));
    if (!yes) {
        QCOMPARE(modals.seen.size(), 1u);
        QCOMPARE(Cell(2, 1), QString());
        QVERIFY(QFileInfo(TFrmMain::RecoveryPath()).size() > 0);
        return;
    }
    QCOMPARE(Row(1, 2, 7), (QStringList{"Сова", "", "", "", "", "X"}));
    // It is still in no tournament file: Exit would ask.
    QVERIFY(FrmMain->TableChanged());
}

// Rows the tournament format would merge into one section come back each as it was: numbers
// typed before the names, a name typed twice, a team named like the team list's section.
void TestUnsaved::recoveryKeepsEveryRow() {
    const QStringList rows{"11||+", "12||", "13|Сова|+", "14|сова|", "15|Commands|+", "16|Лис|"};
    {
        GameWindow w({"[Main]", "ComAmount=6", "AmountQ=10"});
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList cells = rows[r].split(u'|');
            for (int c = 0; c < cells.size(); ++c)
                SetCell(c + 1, r + 1, cells[c]);
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(TFrmMain::RecoveryPath()).size() > 0, 3000);
    } // gone without Exit, as after kill -9
    for (const bool restore : {false, true}) {
        GameWindow w({"[Main]", "ComAmount=6", "AmountQ=10"});
        ModalHelper modals;
        if (restore) {
            // Restore takes it too, where it is newer than the autosave.
            FrmMain->NRestore->trigger();
        } else {
            modals.ThenPress(QMessageBox::Yes);
            FrmMain->OfferRecovery();
        }
        QStringList back;
        for (int r = 1; r <= rows.size(); ++r)
            back << Row(r, 1, 3).join(u'|').replace(QStringLiteral("X"), QStringLiteral("+"));
        QCOMPARE(back, rows);
    }
}

void TestUnsaved::restoreTakesTheNewer_data() {
    QTest::addColumn<bool>("recoveryNewer");
    QTest::newRow("recovery file newer") << true;
    QTest::newRow("autosave newer") << false;
}

void TestUnsaved::restoreTakesTheNewer() {
    QFETCH(bool, recoveryNewer);
    GameWindow w(Settings);
    TextFile::Replace(AutosavePath(), TourBytes('A'));
    TextFile::Replace(TFrmMain::RecoveryPath(), TourBytes('X'));
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& [path, newer] : {std::pair{AutosavePath(), !recoveryNewer},
                                      std::pair{TFrmMain::RecoveryPath(), recoveryNewer}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(now.addSecs(newer ? -10 : -60), QFileDevice::FileModificationTime));
    }
    ModalHelper modals;
    FrmMain->NRestore->trigger();
    QCOMPARE(Names(), recoveryNewer ? QStringLiteral("XYZ") : QStringLiteral("ABC"));
    QCOMPARE(DescribeAll(modals.seen), QStringList{Describe(ReadDone)});
}

QTEST_MAIN(TestUnsaved)
#include "test_unsaved.moc"
