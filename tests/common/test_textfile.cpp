// Text-file output: whole-file replacement and the I/O error codes of its failures.
#include "Exception.h"
#include "Faults.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// System is needed for entries such as pipes and links whose target does not exist, Hidden for
// names with a leading dot. QDir sorts by name by default, so two listings can be compared
// directly.
QStringList listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    void failures_data();
    void failures();
    void messages_data();
    void messages();
    void replaceWritesWholeFileAndKeepsMode();
    void replaceFollowsLink();
    void replaceFollowsLinkChain_data();
    void replaceFollowsLinkChain();
    void fifoWithReaderGetsTheBytes();
    void leftoversOfThisTargetOnly_data();
    void leftoversOfThisTargetOnly();
    void emptyCreatesOrCuts();
    void boundedReadTakesMoreThanTheSizeSays_data();
    void boundedReadTakesMoreThanTheSizeSays();
};

void TestTextFile::failures_data() {
    QTest::addColumn<QString>("path"); // relative to a temporary folder holding "file" and "dir/"
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // This row and the next fail for different reasons, a folder that is absent and a plain file
    // used as one, but must give the same code.
    QTest::newRow("missing folder") << "nowhere/out.txt" << 3 << "Invalid filename";
    QTest::newRow("file as folder") << "file/out.txt" << 3 << "Invalid filename";
    QTest::newRow("folder as file") << "dir" << 5 << "File access denied";
    // Linux fails writes to this device with ENOSPC, so no disk has to be filled. The leading
    // slash makes failures() take the path as it stands.
    QTest::newRow("disk full") << "/dev/full" << 101 << "Disk full";
    // Opened without waiting: nobody reads the pipe, so the write is refused at once.
    QTest::newRow("fifo without reader") << "fifo" << 5 << "File access denied";
}

void TestTextFile::failures() {
    QFETCH(QString, path);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("file")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dir")));
    const QString target = path.startsWith(u'/') ? path : dir.filePath(path);
    // Filled only for the "fifo" row, since && stops before emplace() on the others. It is
    // declared out here so that it is still alive for the Blocked() check at the end.
    std::optional<FifoWithoutReader> fifo;
    if (path == u"fifo" && !fifo.emplace(target).Ok())
        QSKIP("no FIFO can be made here");
    TextFile out(target);
    out.WriteLn(u"line");
    // Only Close() is inside the try, so the error has to come from there; one thrown by WriteLn()
    // would escape the test.
    try {
        out.Close();
        QFAIL("no error raised");
    } catch (const EInOutError& e) {
        QCOMPARE(e.code(), code);
        QCOMPARE(e.message(), message);
    }
    QVERIFY2(!fifo || !fifo->Blocked(), "the write waited for a reader of the pipe");
}

// These rows test the mapping from errno by itself, including values that are hard to provoke with
// real files, such as a read-only file system.
void TestTextFile::messages_data() {
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("message");
    QTest::newRow("EACCES") << EACCES << "File access denied";
    QTest::newRow("EROFS") << EROFS << "File access denied";
    QTest::newRow("ENOSPC") << ENOSPC << "Disk full";
    QTest::newRow("ENOENT") << ENOENT << "Invalid filename";
    // ENXIO is what a non-blocking open for writing gives on a pipe without a reader, so it shares
    // its message with the "fifo without reader" row above.
    QTest::newRow("ENXIO") << ENXIO << "File access denied";
    QTest::newRow("ELOOP") << ELOOP << "Invalid filename";
    // An errno without a message of its own falls back to the number.
    QTest::newRow("EIO") << EIO << QStringLiteral("I/O error %1").arg(EIO);
}

void TestTextFile::messages() {
    QFETCH(int, err);
    QFETCH(QString, message);
    QCOMPARE(EInOutError::FromErrno(err).message(), message);
}

void TestTextFile::replaceWritesWholeFileAndKeepsMode() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    // The old content is longer than the new, so a write over it without cutting the file would
    // leave a visible tail.
    TextFile::Replace(path, "old content that is longer");
    // With the common umask of 022 a new file gets 0644, so finding 0640 afterwards means the mode
    // was carried over.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    TextFile out(path);
    out.WriteLn(QStringLiteral("Команда"));
    out.Write(u"x");
    out.Close();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The seven letters come out as one byte each, in Windows-1251 and not UTF-8. WriteLn() ends
    // its line with CRLF, Write() adds nothing.
    QCOMPARE(f.readAll(), QByteArray("\xCA\xEE\xEC\xE0\xED\xE4\xE0\r\nx"));
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 0777, 0640u);
    // Hidden is included because the temporary names used for saving start with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temp left
}

void TestTextFile::replaceFollowsLink() {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    TextFile::Replace(real, "a");
    QVERIFY(QFile::link(real, link));
    TextFile::Replace(link, "b");
    // Renaming a new file onto the link's own path would have turned it into a regular file and
    // left real.txt with "a".
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(TextFile::ReadAll(real), QByteArray("b"));
}

void TestTextFile::replaceFollowsLinkChain_data() {
    // Links as name -> target, made in this order in a temporary folder; the save goes to
    // "links/out". Relative targets are relative to the folder of the link that holds them.
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("replaced"); // the file that gets the bytes; empty: none
    QTest::addColumn<int>("code");         // of the error raised, or 0
    QTest::newRow("one link") << QStringList{"links/out -> ../real/c.txt"} << "real/c.txt" << 0;
    // The second target counts from the folder of b.txt. Taken from links/, where the chain began,
    // it would mean links/real/c.txt, which does not exist.
    QTest::newRow("two links") << QStringList{"links/out -> ../b.txt", "b.txt -> real/c.txt"}
                               << "real/c.txt" << 0;
    // "@" stands for the temporary folder, whose path is known only when the test runs.
    QTest::newRow("absolute, then relative")
        << QStringList{"links/out -> @/b.txt", "b.txt -> real/c.txt"} << "real/c.txt" << 0;
    QTest::newRow("three links, one to a folder")
        << QStringList{"links/out -> ../b.txt", "b.txt -> to-real/c.txt", "to-real -> real"}
        << "real/c.txt" << 0;
    // The file at the end does not exist yet, so the save has to create it there and leave the
    // links alone.
    QTest::newRow("chain ends nowhere yet")
        << QStringList{"links/out -> ../b.txt", "b.txt -> real/new.txt"} << "real/new.txt" << 0;
    // No file can be reached, so the save must fail with the "Invalid filename" code, the one
    // ELOOP maps to.
    QTest::newRow("loop") << QStringList{"links/out -> ../b.txt", "b.txt -> links/out"} << "" << 3;
    QTest::newRow("link to itself") << QStringList{"links/out -> out"} << "" << 3;
}

void TestTextFile::replaceFollowsLinkChain() {
    QFETCH(QStringList, links);
    QFETCH(QString, replaced);
    QFETCH(int, code);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("real")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("links")));
    const QString real = dir.filePath(QStringLiteral("real/c.txt"));
    TextFile::Replace(real, "old");
    for (const QString& link : std::as_const(links)) {
        const QStringList parts = link.split(QStringLiteral(" -> "));
        QString target = parts[1];
        target.replace(u'@', dir.path());
        // symlink() stores the target text as given and does not ask whether it exists. That is
        // what allows loops, dangling ends and links made before the one they lead through.
        QVERIFY(::symlink(QFile::encodeName(target).constData(),
                          QFile::encodeName(dir.filePath(parts[0])).constData()) == 0);
    }
    const QStringList before = listing(dir.path()) + listing(dir.filePath(QStringLiteral("real")));
    try {
        TextFile::Replace(dir.filePath(QStringLiteral("links/out")), "new");
        // Reached only when nothing was thrown, so a row that expects an error fails here with 0
        // against its code.
        QCOMPARE(0, code);
    } catch (const EInOutError& e) {
        QCOMPARE(e.code(), code);
    }
    // Every link is still a link; only the file at the end of the chain has changed.
    for (const QString& link : std::as_const(links))
        QVERIFY(QFileInfo(dir.filePath(link.split(QStringLiteral(" -> "))[0])).isSymLink());
    // c.txt exists in every row. It must keep "old" when the chain ends in new.txt or in a loop.
    QCOMPARE(TextFile::ReadAll(real), QByteArray(replaced == u"real/c.txt" ? "new" : "old"));
    if (!replaced.isEmpty())
        QCOMPARE(TextFile::ReadAll(dir.filePath(replaced)), QByteArray("new"));
    // Appending is enough: the listing of "real" comes last, and new.txt sorts after c.txt.
    // Comparing the names also shows a temporary file left in either folder, after a failed save
    // too.
    QStringList after = before;
    if (replaced == u"real/new.txt")
        after << QStringLiteral("new.txt");
    QCOMPARE(listing(dir.path()) + listing(dir.filePath(QStringLiteral("real"))), after);
}

void TestTextFile::fifoWithReaderGetsTheBytes() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fifo"));
    FifoWithoutReader fifo(path);
    if (!fifo.Ok())
        QSKIP("no FIFO can be made here");
    // With O_NONBLOCK this open returns without waiting for a writer. It must come before
    // Replace(), which would otherwise find a pipe that nobody reads.
    const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    TextFile::Replace(path, "to the reader");
    char buffer[64] = {};
    // The 13 bytes wait in the pipe after the writer has finished, so a single thread can write
    // first and read afterwards.
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // If the read failed, got is -1 and QByteArray measures the zeroed buffer as a C string,
    // giving an empty value that does not match.
    QCOMPARE(QByteArray(buffer, int(got)), QByteArray("to the reader"));
    // The save must write into the pipe, not put a regular file in its place.
    QVERIFY(FifoWithoutReader::IsFifo(path));
    QVERIFY(!fifo.Blocked());
}

void TestTextFile::leftoversOfThisTargetOnly_data() {
    // A file beside the target "t.tour" before a save of it, and whether the save removes it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("locked"); // held by a save still under way
    QTest::addColumn<bool>("removed");
    // A name that qualifies is a dot, the target's full name, a fixed tag, eight lowercase
    // hexadecimal digits and ".tmp". The rows further down each break one part of this.
    QTest::newRow("leftover") << ".t.tour.~tablivo-0f3a9c1e.tmp" << 60 << false << true;
    QTest::newRow("leftover, an hour old")
        << ".t.tour.~tablivo-00000000.tmp" << 3600 << false << true;
    QTest::newRow("leftover of another save under way")
        << ".t.tour.~tablivo-0f3a9c1e.tmp" << 60 << true << false;
    // The name fits and nobody holds a lock, so age alone must protect it: another save may have
    // created the file and not locked it yet.
    QTest::newRow("just made by another save")
        << ".t.tour.~tablivo-0f3a9c1e.tmp" << 0 << false << false;
    // This is the pattern for a target called "t", and the next one for "t.tour.bak". Comparing
    // only the start of the name would confuse them with "t.tour".
    QTest::newRow("another file's") << ".t.~tablivo-0f3a9c1e.tmp" << 60 << false << false;
    QTest::newRow("another file's, same start")
        << ".t.tour.bak.~tablivo-0f3a9c1e.tmp" << 60 << false << false;
    QTest::newRow("upper case") << ".t.tour.~tablivo-0F3A9C1E.tmp" << 60 << false << false;
    QTest::newRow("no number") << ".t.tour.~tablivo-.tmp" << 60 << false << false;
    QTest::newRow("number too short") << ".t.tour.~tablivo-0f3a9c1.tmp" << 60 << false << false;
    QTest::newRow("number too long") << ".t.tour.~tablivo-0f3a9c1e0.tmp" << 60 << false << false;
    QTest::newRow("not hexadecimal") << ".t.tour.~tablivo-0f3a9c1g.tmp" << 60 << false << false;
    QTest::newRow("not hidden") << "t.tour.~tablivo-0f3a9c1e.tmp" << 60 << false << false;
    QTest::newRow("other ending") << ".t.tour.~tablivo-0f3a9c1e.tmp~" << 60 << false << false;
    // The shorter names of earlier builds: a user's own file could be named so.
    QTest::newRow("a user's backup") << ".t.tour.backup.tmp" << 60 << false << false;
    QTest::newRow("older leftover") << ".t.tour.k3x9a1.tmp" << 60 << false << false;
    // The trailing "/" here and "@" in the next row are marks for the test, which cuts them off
    // and makes a folder or a link with a name that otherwise qualifies.
    QTest::newRow("a folder") << ".t.tour.~tablivo-0000d1d1.tmp/" << 60 << false << false;
    QTest::newRow("a link") << ".t.tour.~tablivo-00001111.tmp@" << 60 << false << false;
}

void TestTextFile::leftoversOfThisTargetOnly() {
    QFETCH(QString, name);
    QFETCH(int, ageSeconds);
    QFETCH(bool, locked);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("t.tour"));
    TextFile::Replace(target, "earlier");
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    TextFile::Replace(other, "other");
    QString path = dir.filePath(name);
    if (name.endsWith(u'/')) {
        path.chop(1);
        QVERIFY(QDir().mkdir(path));
    } else if (name.endsWith(u'@')) {
        path.chop(1);
        // The link points at other.txt, so a cleanup that followed it would show in the check of
        // that file's content.
        QVERIFY(QFile::link(other, path));
    } else {
        TextFile::Replace(path, "half a save");
    }
    // Must follow the creation of the entry, as writing a file sets its time to now.
    QVERIFY(Backdate(path, ageSeconds));
    int lock = -1;
    if (locked) {
        // flock() locks belong to the open file, not to the process, so this separate descriptor
        // stands in for another save. It has to stay open until Replace() returns, because closing
        // it drops the lock.
        lock = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        QVERIFY(lock >= 0 && ::flock(lock, LOCK_EX) == 0);
    }
    TextFile::Replace(target, "new");
    if (lock >= 0)
        ::close(lock);
    QCOMPARE(TextFile::ReadAll(target), QByteArray("new"));
    // exists() follows links, so isSymLink() is added to count a link as present even if its
    // target were gone.
    QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !removed);
    QCOMPARE(TextFile::ReadAll(other), QByteArray("other"));
    // The target and other.txt make two, the entry under test a third if kept. A temporary file
    // left by this save would raise the count as well.
    QCOMPARE(listing(dir.path()).size(), removed ? 2 : 3);
}

void TestTextFile::emptyCreatesOrCuts() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Temp.tmp"));
    // The first call meets no file and must create one; the second, after "data" was written, must
    // cut it to zero bytes.
    TextFile::Empty(path);
    QVERIFY(QFileInfo::exists(path));
    TextFile::Replace(path, "data");
    TextFile::Empty(path);
    QCOMPARE(QFileInfo(path).size(), 0);

    // A pipe that nobody reads is refused at once instead of waiting for a reader.
    const QString fifoPath = dir.filePath(QStringLiteral("fifo"));
    FifoWithoutReader fifo(fifoPath);
    if (!fifo.Ok())
        QSKIP("no FIFO can be made here");
    try {
        TextFile::Empty(fifoPath);
        QFAIL("no error raised");
    } catch (const EInOutError& e) {
        QCOMPARE(e.message(), QStringLiteral("File access denied"));
    }
    QVERIFY(!fifo.Blocked());
}

// A file may hold more than its size said when it was looked at (it grew, or the system does
// not know its size, as with /proc): the bounded read takes all of it up to the limit.
void TestTextFile::boundedReadTakesMoreThanTheSizeSays_data() {
    QTest::addColumn<int>("room"); // the limit beside the bytes the file holds
    QTest::addColumn<bool>("read");
    QTest::newRow("limit far above") << 1000 << true;
    QTest::newRow("limit exactly the bytes") << 0 << true;
    // For a file of 500 bytes the three limits are 1500, 500 and 499, so the limit itself is still
    // allowed and one byte more is refused.
    QTest::newRow("one byte over the limit") << -1 << false;
}

void TestTextFile::boundedReadTakesMoreThanTheSizeSays() {
    QFETCH(int, room);
    QFETCH(bool, read);
    const QString path = QStringLiteral("/proc/self/mountinfo");
    QFile file(path);
    // Linux reports size 0 for this file although it has content, which is the case wanted here;
    // where that does not hold, the test is skipped.
    if (!file.open(QIODevice::ReadOnly) || QFileInfo(path).size() != 0)
        QSKIP("no file here whose size is unknown");
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.isEmpty());
    try {
        // The file is read a second time here, so the comparison relies on the mounts staying the
        // same between the two reads.
        QCOMPARE(TextFile::ReadAll(path, bytes.size() + room), bytes);
        // Catches the row that should have been refused but was read; the handler below covers the
        // opposite case.
        QVERIFY(read);
    } catch (const EFileRefused&) {
        QVERIFY(!read);
    }
}

// No application object is created, so tests added here cannot rely on one, for example for an
// event loop.
QTEST_APPLESS_MAIN(TestTextFile)
#include "test_textfile.moc"
