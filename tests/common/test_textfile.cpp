// Text-file output: whole-file replacement and the I/O error codes of its failures.
#include "Exception.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    void failures_data();
    void failures();
    void messages_data();
    void messages();
    void replaceWritesWholeFileAndKeepsMode();
    void replaceFollowsLink();
    void emptyCreatesOrCuts();
};

void TestTextFile::failures_data() {
    QTest::addColumn<QString>("path"); // relative to a temporary folder holding "file" and "dir/"
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing folder") << "nowhere/out.txt" << 3 << "Invalid filename";
    QTest::newRow("file as folder") << "file/out.txt" << 3 << "Invalid filename";
    QTest::newRow("folder as file") << "dir" << 5 << "File access denied";
    QTest::newRow("disk full") << "/dev/full" << 101 << "Disk full";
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
    TextFile out(target);
    out.WriteLn(u"line");
    try {
        out.Close();
        QFAIL("no error raised");
    } catch (const EInOutError& e) {
        QCOMPARE(e.code(), code);
        QCOMPARE(e.message(), message);
    }
}

void TestTextFile::messages_data() {
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("message");
    QTest::newRow("EACCES") << EACCES << "File access denied";
    QTest::newRow("EROFS") << EROFS << "File access denied";
    QTest::newRow("ENOSPC") << ENOSPC << "Disk full";
    QTest::newRow("ENOENT") << ENOENT << "Invalid filename";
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
    TextFile::Replace(path, "old content that is longer");
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    TextFile out(path);
    out.WriteLn(QStringLiteral("Команда"));
    out.Write(u"x");
    out.Close();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("\xCA\xEE\xEC\xE0\xED\xE4\xE0\r\nx"));
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    QCOMPARE(st.st_mode & 0777, 0640u);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temp left
}

void TestTextFile::replaceFollowsLink() {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    TextFile::Replace(real, "a");
    QVERIFY(QFile::link(real, link));
    TextFile::Replace(link, "b");
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(TextFile::ReadAll(real), QByteArray("b"));
}

void TestTextFile::emptyCreatesOrCuts() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Temp.tmp"));
    TextFile::Empty(path);
    QVERIFY(QFileInfo::exists(path));
    TextFile::Replace(path, "data");
    TextFile::Empty(path);
    QCOMPARE(QFileInfo(path).size(), 0);
}

QTEST_APPLESS_MAIN(TestTextFile)
#include "test_textfile.moc"
