// Two copies of the viewer started from one folder: the later one learns of the first, says so,
// calls it forward and ends; a lock left by a copy that crashed is taken over; copies in other
// folders run side by side.
#include "CopyGuard.h"
#include "MainWindow.h"
#include "ModalHelper.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

// A first copy in its own process, holding `folder` until the test kills it.
struct FirstCopy {
    QProcess process;
    explicit FirstCopy(const QString& folder) {
        process.start(QStringLiteral(COPY_CHILD), {folder});
    }
    bool WaitFor(const QByteArray& line) {
        for (int i = 0; i < 100; ++i) {
            if (process.canReadLine())
                return process.readLine().trimmed() == line;
            process.waitForReadyRead(100);
        }
        return false;
    }
    ~FirstCopy() {
        process.kill();
        process.waitForFinished();
    }
};

} // namespace

class TestCopyGuard : public QObject {
    Q_OBJECT
private slots:
    void laterCopyCallsFirstAndEnds();
    void lockOfCrashedCopyIsTakenOver();
    void otherFoldersRunSideBySide();
};

void TestCopyGuard::laterCopyCallsFirstAndEnds() {
    QTemporaryDir folder;
    FirstCopy first(folder.path());
    QVERIFY(first.WaitFor("held"));
    CopyGuard later(folder.path());
    ModalHelper modals;
    QVERIFY(!FirstCopyInFolder(later));
    QCOMPARE(modals.seen.size(), 1u);
    QCOMPARE(Describe(modals.seen[0]),
             Describe(NoteBox(QStringLiteral("Tablivo"), QStringLiteral("Tablivo уже запущен из "
                                                                        "этой папки"))));
    QVERIFY(first.WaitFor("forward"));
    // Nothing of the first copy's was touched: its lock is all the folder holds.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Tablivo.lock")});
}

void TestCopyGuard::lockOfCrashedCopyIsTakenOver() {
    QTemporaryDir folder;
    {
        FirstCopy crashed(folder.path());
        QVERIFY(crashed.WaitFor("held"));
    } // killed: its lock file stays behind
    QVERIFY(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("Tablivo.lock"))));
    CopyGuard next(folder.path());
    ModalHelper modals;
    QVERIFY(FirstCopyInFolder(next));
    QVERIFY(modals.seen.empty());
    // And it is the first copy now.
    FirstCopy later(folder.path());
    QVERIFY(later.WaitFor("refused"));
}

void TestCopyGuard::otherFoldersRunSideBySide() {
    QTemporaryDir one, two;
    FirstCopy first(one.path());
    QVERIFY(first.WaitFor("held"));
    CopyGuard other(two.path());
    QVERIFY(other.Acquire());
}

QTEST_MAIN(TestCopyGuard)
#include "test_copyguard.moc"
