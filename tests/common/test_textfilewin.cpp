// Whole-file writes through the Win32 API: Windows error codes become the programs' I/O
// errors, and a failed write leaves the earlier file whole. The code mapping and the rules
// both builds share are checked on every platform; the Win32 writes on Windows (and under Wine).
#include "Exception.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

// Checks how TextFile reports failed writes and what it leaves on disk, by comparing caught
// EInOutError codes, file bytes and folder listings. Functions ending in _data supply the rows
// that the test of the same name fetches. The file tests work in their own temporary folder and,
// where a write must fail, first store known content there, so that damage or a stray temporary
// file shows afterwards. The error mapping and the read-only refusal run on every platform, while
// the other tests skip themselves off Windows.
class TestTextFileWin : public QObject {
    Q_OBJECT
private slots:
    void windowsErrors_data();
    void windowsErrors();
    void failures_data();
    void failures();
    void replaceWritesWholeFile();
    void emptyCreatesOrCuts();
    void readOnlyTargetIsRefused_data();
    void readOnlyTargetIsRefused();
};

namespace {

// Hidden and system entries are included so that a leftover temporary file cannot escape the
// comparison. QDir sorts by name by default, so the expected lists must be in name order.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

} // namespace

// Several Windows errors share one program code: 2, 3 and 123 give 3, 5 and 32 give 5, 39 and 112
// give 101. The ull suffix matters, because QTest stops the run when a value's type differs from
// its column's.
void TestTextFileWin::windowsErrors_data() {
    QTest::addColumn<qulonglong>("err");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("file not found") << 2ull << 3 << "Invalid filename";
    QTest::newRow("path not found") << 3ull << 3 << "Invalid filename";
    QTest::newRow("invalid name") << 123ull << 3 << "Invalid filename";
    QTest::newRow("access denied") << 5ull << 5 << "File access denied";
    QTest::newRow("sharing violation") << 32ull << 5 << "File access denied";
    QTest::newRow("disk full") << 112ull << 101 << "Disk full";
    QTest::newRow("handle disk full") << 39ull << 101 << "Disk full";
    // Errors outside those groups keep their number, which also ends the message: 21 stays 21 and
    // reads "I/O error 21".
    QTest::newRow("device not ready") << 21ull << 21 << "I/O error 21";
    QTest::newRow("network name gone") << 64ull << 64 << "I/O error 64";
}

void TestTextFileWin::windowsErrors() {
    QFETCH(qulonglong, err);
    QFETCH(int, code);
    QFETCH(QString, message);
    const EInOutError e = EInOutError::FromWindowsError(static_cast<unsigned long>(err));
    QCOMPARE(e.code(), code);
    QCOMPARE(e.message(), message);
}

void TestTextFileWin::failures_data() {
    // Relative to a folder holding "earlier.txt" and "dir/".
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("code");
    QTest::newRow("missing folder") << "nowhere/out.txt" << 3;
    QTest::newRow("invalid name") << "bad<name>.txt" << 3;
    QTest::newRow("a folder") << "dir" << 5;
    // This row and the next have the same path and code. Only the tag tells failures() which
    // obstacle to set up, so renaming a tag here without changing it there leaves the write
    // unhindered and the code at 0.
    QTest::newRow("read-only file") << "earlier.txt" << 5;
    QTest::newRow("file open elsewhere") << "earlier.txt" << 5;
}

void TestTextFileWin::failures() {
#ifndef Q_OS_WIN
    QSKIP("Win32 file calls");
#else
    QFETCH(QString, path);
    QFETCH(int, code);
    QTemporaryDir dir;
    const QString earlier = dir.filePath(QStringLiteral("earlier.txt"));
    const QByteArray old = "earlier content\r\n";
    TextFile::Replace(earlier, old);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dir")));
    const std::wstring native = QDir::toNativeSeparators(earlier).toStdWString();
    const QByteArray tag = QTest::currentDataTag();
    HANDLE held = INVALID_HANDLE_VALUE;
    if (tag == "read-only file")
        QVERIFY(SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_READONLY));
    if (tag == "file open elsewhere") { // as by a spreadsheet that keeps the file open
        // Share mode 0 refuses every other open of the file while the handle lives, which makes
        // the write meet a sharing violation.
        held = CreateFileW(native.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
    }
    // Construction and WriteLn stand outside the try block: the error is expected from Close, and
    // one thrown earlier would fail the test.
    TextFile out(dir.filePath(path));
    out.WriteLn(u"new");
    int got = 0;
    try {
        out.Close();
    } catch (const EInOutError& e) {
        got = e.code();
    }
    // The handle must go before ReadAll below, which could not open the file while it is held
    // without sharing.
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    // Done in every row and ahead of the comparisons, since a failing QCOMPARE returns at once and
    // would leave the file read-only.
    SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_NORMAL);
    QCOMPARE(got, code);
    QCOMPARE(TextFile::ReadAll(earlier), old);
    QCOMPARE(entries(dir.path()),
             QStringList({QStringLiteral("dir"), QStringLiteral("earlier.txt")}));
    // A write aimed at the folder itself must not leave a temporary file inside it either.
    QCOMPARE(entries(dir.filePath(QStringLiteral("dir"))), QStringList());
#endif
}

void TestTextFileWin::replaceWritesWholeFile() {
#ifndef Q_OS_WIN
    QSKIP("Win32 file calls");
#else
    QTemporaryDir dir;
    // Unicode names, as a Russian user names the files.
    const QString path = dir.filePath(QStringLiteral("Турнир №1.txt"));
    // The earlier text has 26 bytes and the new one 10, so a write that did not cut the file would
    // leave a visible tail.
    TextFile::Replace(path, "old content that is longer");
    TextFile out(path);
    out.WriteLn(QStringLiteral("Команда"));
    out.Write(u"x");
    out.Close();
    // Seven Cyrillic letters become seven Windows-1251 bytes. WriteLn adds CR LF, Write adds
    // nothing, so the file ends in "x".
    QCOMPARE(TextFile::ReadAll(path), QByteArray("\xCA\xEE\xEC\xE0\xED\xE4\xE0\r\nx"));
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Турнир №1.txt")}); // no temp left
#endif
}

void TestTextFileWin::emptyCreatesOrCuts() {
#ifndef Q_OS_WIN
    QSKIP("Win32 file calls");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Temp.tmp"));
    TextFile::Empty(path);
    QVERIFY(QFile::exists(path));
    TextFile::Replace(path, "data");
    // The first call had to create the file; this one has to cut four bytes down to none.
    TextFile::Empty(path);
    QCOMPARE(QFile(path).size(), 0);
    try {
        TextFile::Empty(dir.filePath(QStringLiteral("nowhere/Temp.tmp")));
        // QFAIL returns from the test, so reaching it means that Empty accepted a path in a
        // missing folder.
        QFAIL("no error raised");
    } catch (const EInOutError& e) {
        QCOMPARE(e.code(), 3);
    }
#endif
}

void TestTextFileWin::readOnlyTargetIsRefused_data() {
    QTest::addColumn<bool>("empty"); // TextFile::Empty, else a whole-file write
    QTest::newRow("replace") << false;
    QTest::newRow("empty") << true;
}

// A file its owner marked read-only is refused before anything is written, on Linux (where the
// folder would let it be replaced, and root may write anything) as on Windows.
void TestTextFileWin::readOnlyTargetIsRefused() {
    QFETCH(bool, empty);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Турнир.tour"));
    const QByteArray old = "earlier content\r\n";
    TextFile::Replace(path, old);
    const auto readOnly = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path, readOnly));
    int got = 0;
    try {
        if (empty) {
            TextFile::Empty(path);
        } else {
            TextFile out(path);
            out.WriteLn(u"new");
            out.Close();
        }
    } catch (const EInOutError& e) {
        got = e.code();
        QCOMPARE(e.message(), QStringLiteral("File access denied"));
    }
    // Write permission comes back before the comparisons below, any of which may end the test
    // early.
    QVERIFY(QFile::setPermissions(path, readOnly | QFile::WriteOwner | QFile::WriteUser));
    // Without an exception the code would still be 0, so this also proves that the write was
    // refused.
    QCOMPARE(got, 5);
    QCOMPARE(TextFile::ReadAll(path), old);
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("Турнир.tour")});
}

QTEST_APPLESS_MAIN(TestTextFileWin)
#include "test_textfilewin.moc"
