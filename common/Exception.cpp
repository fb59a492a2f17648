// I/O error codes and their messages.
#include "Exception.h"

#include <cerrno>

EInOutError::EInOutError(int code) : Exception(MessageFor(code)), code_(code) {}

namespace {

// Groups errno values under the codes MessageFor has words for; 0 means no group, which FromErrno
// tests for.
int knownCode(int err, bool reading) {
    switch (err) {
    case ENOENT:
        // A write that may create its file gets ENOENT when a directory on the path is missing,
        // hence the bad-name code 3.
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
    case EDQUOT:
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
    // The text is built here because a raw errno can equal one of MessageFor's codes: EIO is 5 on
    // Linux, which would read as access denied.
    return EInOutError(err, QStringLiteral("I/O error %1").arg(err));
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
