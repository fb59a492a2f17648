// Atomic replacement of files through the Win32 API, so every failure keeps its Windows code.
// Built instead of TextFilePosix.cpp on Windows; the two agree on the rules in TextFile.h.
#include "TextFile.h"

#include "Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

[[noreturn]] void failWith(DWORD err) {
    throw EInOutError::FromWindowsError(err);
}

[[noreturn]] void failWithLast() {
    failWith(GetLastError());
}

std::wstring nativeName(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// Closes the handle on every way out; finish() raises the error of the close itself.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid())
            CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }
    void finish() {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        if (!CloseHandle(h))
            failWithLast();
    }

private:
    HANDLE h_;
};

void writeAll(HANDLE h, QByteArrayView bytes) {
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(h, p, chunk, &written, nullptr))
            failWithLast();
        if (written == 0)
            failWith(ERROR_DISK_FULL);
        p += written;
        left -= written;
    }
}

// A folder, or a file marked read-only, is refused with "File access denied" before anything
// is written, whichever way the file would be written.
void refuseProtected(const std::wstring& target) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        throw EInOutError(5);
}

} // namespace

// Windows has no signal for a file grown past a limit.
void TextFile::KeepRunningAtSizeLimit() {}

void TextFile::Empty(const QString& path) {
    if (path.isEmpty())
        throw EInOutError(3);
    const std::wstring target = nativeName(path);
    refuseProtected(target);
    Handle h(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid())
        failWithLast();
    h.finish();
}

void TextFile::Replace(const QString& path, QByteArrayView bytes) {
    if (path.isEmpty())
        throw EInOutError(3);
    const std::wstring target = nativeName(path);
    refuseProtected(target);

    const QFileInfo info(path);
    const QString base = info.fileName().left(200);
    const QString dir = info.path();
    std::wstring temp;
    HANDLE raw = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && raw == INVALID_HANDLE_VALUE; ++attempt) {
        temp = nativeName(
            dir + QStringLiteral("/.") + base + QLatin1String(TextFile::TempMark) +
            QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0') +
            QStringLiteral(".tmp"));
        raw = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (raw == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            failWithLast();
    }
    if (raw == INVALID_HANDLE_VALUE)
        failWith(ERROR_FILE_EXISTS);

    Handle h(raw);
    try {
        writeAll(h.get(), bytes);
        if (!FlushFileBuffers(h.get()))
            failWithLast();
        h.finish();
        // Replaces the target in one step; a target held open elsewhere refuses and stays.
        if (!MoveFileExW(temp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            failWithLast();
    } catch (...) {
        DeleteFileW(temp.c_str());
        throw;
    }
}

bool TextFile::SameFile(const QString& a, const QString& b) {
    // By name: opening a file to learn its number would wait on a pipe that has no writer.
    return ResolvedPath(a).compare(ResolvedPath(b), Qt::CaseInsensitive) == 0;
}

QByteArray TextFile::CFolderName(const QString& folder) {
    // The C library takes names in the ANSI code page; the short name of a folder is ASCII
    // where short names are kept (they are on system drives).
    const std::wstring wide = QDir::toNativeSeparators(folder).toStdWString();
    std::wstring shortName(MAX_PATH + 1, L'\0');
    DWORD n = GetShortPathNameW(wide.c_str(), shortName.data(), DWORD(shortName.size()));
    if (n >= shortName.size()) {
        shortName.resize(n + 1);
        n = GetShortPathNameW(wide.c_str(), shortName.data(), DWORD(shortName.size()));
    }
    const QString name = n == 0 || n >= shortName.size()
                             ? folder
                             : QString::fromWCharArray(shortName.data(), int(n));
    for (const QChar c : name)
        if (c.unicode() == 0 || c.unicode() > 127)
            return {};
    return name.toLatin1();
}
