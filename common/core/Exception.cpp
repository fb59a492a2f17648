// I/O error codes and their messages.
#include "Exception.h"

#include <cerrno>

EInOutError::EInOutError(int code) : Exception(MessageFor(code)), code_(code) {}

namespace {

int knownCode(int err, bool reading) {
    switch (err) {
    case ENOENT:
        return reading ? 2 : 3;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return 3;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case ENXIO: // a pipe with no reader, a device that is not there
        return 5;
    case ENOSPC:
#ifdef EDQUOT // not in every C library (MinGW-w64 has none)
    case EDQUOT:
#endif
    case EFBIG:
        return 101;
    default:
        return 0;
    }
}

} // namespace

EInOutError EInOutError::FromErrno(int err, bool reading) {
    const int code = knownCode(err, reading);
    if (code != 0)
        return EInOutError(code);
    return EInOutError(err, QStringLiteral("I/O error %1").arg(err));
}

// Windows system error codes (winerror.h), kept as numbers so the mapping is the same
// everywhere and is tested on every platform.
EInOutError EInOutError::FromWindowsError(unsigned long err) {
    switch (err) {
    case 2:   // ERROR_FILE_NOT_FOUND
    case 3:   // ERROR_PATH_NOT_FOUND
    case 123: // ERROR_INVALID_NAME
    case 161: // ERROR_BAD_PATHNAME
    case 206: // ERROR_FILENAME_EXCED_RANGE
    case 267: // ERROR_DIRECTORY
        return EInOutError(3);
    case 5:  // ERROR_ACCESS_DENIED
    case 19: // ERROR_WRITE_PROTECT
    case 32: // ERROR_SHARING_VIOLATION
    case 33: // ERROR_LOCK_VIOLATION
        return EInOutError(5);
    case 39:  // ERROR_HANDLE_DISK_FULL
    case 112: // ERROR_DISK_FULL
        return EInOutError(101);
    default:
        return EInOutError(static_cast<int>(err), QStringLiteral("I/O error %1").arg(err));
    }
}

QString EInOutError::MessageFor(int code) {
    switch (code) {
    case 2:
        return QStringLiteral("File not found");
    case 3:
        return QStringLiteral("Invalid filename");
    case 5:
        return QStringLiteral("File access denied");
    case 101:
        return QStringLiteral("Disk full");
    default:
        return QStringLiteral("I/O error %1").arg(code);
    }
}
