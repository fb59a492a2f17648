// Errors that commands raise and the application's error box shows.
#pragma once

#include <QDir>
#include <QString>
#include <exception>
#include <string>

// An error whose message is shown to the user as it stands (plus a full stop).
class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A failed file operation, carrying the old run-time library's I/O error code.
class EInOutError : public Exception {
public:
    explicit EInOutError(int code);
    EInOutError(int code, QString message) : Exception(std::move(message)), code_(code) {}
    int code() const noexcept { return code_; }

    // The error for a system error number (errno): known causes get their code and text,
    // any other error "I/O error %d" with its own number. `reading` tells a missing file (2)
    // from a missing folder (3).
    static EInOutError FromErrno(int err, bool reading = false);
    // The same for a Windows system error code (GetLastError()).
    static EInOutError FromWindowsError(unsigned long err);
    static QString MessageFor(int code);

private:
    int code_;
};

// A file that is not read: larger than any file the programs write, or no regular file.
class EFileRefused : public Exception {
public:
    using Exception::Exception;
};

// An INI file that could not be written; the message names the full path as the system
// writes it (backslashes on Windows).
class EIniFileException : public Exception {
public:
    explicit EIniFileException(const QString& path)
        : Exception(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(path))) {}
};
