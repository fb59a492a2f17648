// Writes that fail: a full disk, a read-only folder, a process killed in the middle of a save.
// In every case the earlier file stays whole.
#include "Exception.h"
#include "Faults.h"
#include "IniFile.h"
#include "TextFile.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

// Breaks saves on purpose and checks that TextFile::Replace and IniFile::UpdateFile leave a whole
// file behind. The tests in turn limit how much can be written, take away the right to write in a
// folder, and kill a saving child process. Each test first puts a known file in place, then causes
// the fault, then reads the file back.
class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void diskFullKeepsEarlierFile_data();
    void diskFullKeepsEarlierFile();
    void readOnlyFolderKeepsEarlierFile();
    void killedSaveLeavesOldOrNewFile();
};

void TestFaults::diskFullKeepsEarlierFile_data() {
    QTest::addColumn<bool>("viaIni");
    QTest::newRow("text file") << false;
    QTest::newRow("INI file") << true;
}

void TestFaults::diskFullKeepsEarlierFile() {
    QFETCH(bool, viaIni);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.ini"));
    const QByteArray earlier = "[Main]\r\nTabulate=1\r\n";
    TextFile::Replace(path, earlier);
    IniFile ini(path);
    ini.WriteString(u"Main", u"Big", QString(100000, u'x'));
    try {
        // The fault lasts as long as this object, which is gone before a catch block runs, so the
        // read-back below works on a normal disk. The 100000 characters set above are far more
        // than 4096, so the save cannot finish first.
        DiskFullAfter full(4096);
        if (viaIni)
            ini.UpdateFile();
        else
            TextFile::Replace(path, ini.ToBytes());
        QFAIL("no error raised");
    } catch (const EIniFileException& e) {
        QVERIFY(viaIni);
        QCOMPARE(e.message(), QStringLiteral("Unable to write to ") + path);
    } catch (const EInOutError& e) {
        QVERIFY(!viaIni);
        QCOMPARE(e.message(), QStringLiteral("Disk full"));
    }
    QCOMPARE(TextFile::ReadAll(path), earlier);
    // Hidden files are listed too, so a half-written temporary file would fail the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("out.ini")});
}

void TestFaults::readOnlyFolderKeepsEarlierFile() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("ro"));
    ReadOnlyFolder ro(folder, {{QStringLiteral("t.tour"), "earlier"}});
    if (!ro.Ok())
        QSKIP("no way to make a read-only folder here");
    const QString path = folder + QStringLiteral("/t.tour");
    try {
        TextFile::Replace(path, "new");
        QFAIL("no error raised");
    } catch (const EInOutError& e) {
        QCOMPARE(e.message(), QStringLiteral("File access denied"));
    }
    QCOMPARE(TextFile::ReadAll(path), QByteArray("earlier"));
}

void TestFaults::killedSaveLeavesOldOrNewFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.tour"));
    const qsizetype size = 8 << 20;
    TextFile::Replace(path, QByteArray(size, 'A'));
    for (int round = 0; round < 8; ++round) {
        QProcess child;
        child.start(QStringLiteral(SAVE_CHILD), {path, QString::number(size)});
        QVERIFY(child.waitForStarted());
        // Waits 20 to 99 ms, so that the kill lands at different points of the child's repeated
        // saves.
        QTest::qWait(20 + QRandomGenerator::global()->bounded(80));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        // The child must be gone before the file is read, or it could still be replacing it.
        QVERIFY(child.waitForFinished());
        const QByteArray now = TextFile::ReadAll(path);
        QCOMPARE(now.size(), size);
        QVERIFY2(now == QByteArray(size, 'A') || now == QByteArray(size, 'B'),
                 "the file mixes two saves");
    }
    // The next save removes what the killed ones left behind, once old enough to be no save
    // under way.
    for (const QString& name : FolderFault::Listing(dir.path()))
        QVERIFY(Backdate(dir.filePath(name), 60));
    TextFile::Replace(path, "last");
    QCOMPARE(FolderFault::Listing(dir.path()), QStringList{QStringLiteral("t.tour")});
    QCOMPARE(TextFile::ReadAll(path), QByteArray("last"));
}

// The wait in the kill test runs an event loop, so this program needs the QCoreApplication made
// here.
QTEST_GUILESS_MAIN(TestFaults)
#include "test_faults.moc"
