// Text-file output: whole files written atomically, failures raised as I/O errors.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Collects the text in memory; Close() puts it on disk in one step: a temporary file in the
// same folder, flushed and renamed over the target, so a failure leaves any earlier file whole.
// Links are followed to the end of their chain. A target that exists and is no regular file
// (a device, a pipe) is written directly, never waiting for a reader that is not there. A file
// its owner marked read-only is refused (5) before anything is written, on every platform.
class TextFile {
public:
    explicit TextFile(QString path);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    void Write(QStringView text);   // Windows-1251
    void WriteLn(QStringView text); // text, then CR LF

    // Raises EInOutError with the code of the first failure; the target is then unchanged.
    void Close();

    // Creates the file or cuts it to zero length, without waiting on a pipe. Raises EInOutError.
    static void Empty(const QString& path);

    // Writes `bytes` as the whole new content of `path` (see Close). Raises EInOutError. Once
    // the file is replaced, temporary files that interrupted saves of it left are removed.
    static void Replace(const QString& path, QByteArrayView bytes);

    // The whole content of a file; a missing or unreadable file gives no bytes.
    static QByteArray ReadAll(const QString& path);

    // The whole content of a file of at most `maxBytes`, which is never read further. A missing
    // or unreadable file gives no bytes; raises EFileRefused, naming the file, when it is larger
    // or no regular file at all.
    static QByteArray ReadAll(const QString& path, qint64 maxBytes);
    // The same checks alone: false for a missing file, true for a regular file of at most
    // `maxBytes`; raises EFileRefused otherwise.
    static bool MayRead(const QString& path, qint64 maxBytes);

    // A write's temporary file beside its target is ".<name>" + TempMark + 8 hex digits +
    // ".tmp": a name no user would give a file of their own.
    static constexpr char TempMark[] = ".~tablivo-";

    // Makes a write past the process's file-size limit fail as a full disk (EFBIG) instead of
    // ending the program with a signal. Called once at start by both programs.
    static void KeepRunningAtSizeLimit();

    // The name of an existing folder as the C library's fopen() takes it, for libraries that
    // open files by such names; empty when the folder has no such name (on Windows, a folder
    // whose name and short name both hold characters outside ASCII).
    static QByteArray CFolderName(const QString& folder);

    // True when both names lead to one file, through links or other spellings of the path: on
    // POSIX systems the file's device and number decide when both exist, else the resolved
    // names (on Windows always the names, whatever their letter case).
    static bool SameFile(const QString& a, const QString& b);

private:
    // The name with links and "." / ".." resolved, as far as its folders exist.
    static QString ResolvedPath(const QString& name);

    QString path_;
    QByteArray data_;
};
