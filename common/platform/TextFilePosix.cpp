// Atomic replacement of files through POSIX calls, so every failure keeps its exact errno.
#include "TextFile.h"

#include "Exception.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void raiseErrno(int err) {
    throw EInOutError::FromErrno(err);
}

// How long a write to a pipe or device may wait for room without any progress.
constexpr int StallMs = 2000;

// Writes everything; a descriptor opened without blocking that has no room waits for it a
// bounded time, so a reader that stops reading cannot freeze the program.
void writeAll(int fd, QByteArrayView bytes) {
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd pfd{fd, POLLOUT, 0};
                const int ready = ::poll(&pfd, 1, StallMs);
                if (ready < 0 && errno == EINTR)
                    continue;
                if (ready <= 0)
                    raiseErrno(ready == 0 ? EAGAIN : errno);
                continue;
            }
            raiseErrno(errno);
        }
        p += n;
        left -= n;
    }
}

// While alive, a pipe whose reader has gone makes write() fail with EPIPE instead of ending the
// program with SIGPIPE; a signal raised meanwhile is taken back before the old mask returns.
class NoBrokenPipeSignal {
public:
    NoBrokenPipeSignal() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~NoBrokenPipeSignal() {
        if (!pendingBefore_) {
            const timespec none{};
            while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    NoBrokenPipeSignal(const NoBrokenPipeSignal&) = delete;
    NoBrokenPipeSignal& operator=(const NoBrokenPipeSignal&) = delete;

private:
    sigset_t pipe_{};
    sigset_t old_{};
    bool pendingBefore_ = false;
};

// Closes the descriptor on every way out; the first error of close() is raised by finish().
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    void finish() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR)
            raiseErrno(errno);
    }

private:
    int fd_;
};

// Writes in place, for a target that is no regular file. Opened without blocking: a FIFO with
// no reader fails at once (ENXIO) instead of waiting for one for ever.
void writeDirect(const QByteArray& target, QByteArrayView bytes) {
    const NoBrokenPipeSignal noSignal;
    Fd fd(::open(target.constData(),
                 O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666));
    if (fd.get() < 0)
        raiseErrno(errno);
    writeAll(fd.get(), bytes);
    fd.finish();
}

// The end of a chain of links: each relative target is taken from its link's own folder.
// A chain that goes round (or is longer than the system allows) fails with ELOOP.
QByteArray finalTarget(const QByteArray& path) {
    QByteArray current = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        if (links >= 40)
            raiseErrno(ELOOP);
        QByteArray target(st.st_size > 0 ? st.st_size + 1 : 4096, Qt::Uninitialized);
        ssize_t n = 0;
        while ((n = ::readlink(current.constData(), target.data(),
                               static_cast<size_t>(target.size()))) == target.size())
            target.resize(target.size() * 2);
        if (n < 0)
            raiseErrno(errno);
        target.truncate(n);
        const qsizetype slash = current.lastIndexOf('/');
        if (!target.startsWith('/') && slash >= 0)
            target.prepend(current.left(slash + 1));
        current = target;
    }
}

// Leftovers of earlier saves of a file are removed only once they are this old, so that a
// save of the same file by another running program, which holds its temporary file locked
// anyway, is never disturbed even before it takes the lock.
constexpr time_t LeftoverAgeSeconds = 10;

// True when `name` is "." + base + TempMark + 8 hex digits + ".tmp", as the temporary files of
// `base` are named. Leftovers of the older, shorter names are left alone: a user's own file
// could have one of those.
bool isTempOf(const char* name, const QByteArray& base) {
    const QByteArrayView n(name);
    const QByteArrayView mark(TextFile::TempMark);
    const qsizetype head = 1 + base.size() + mark.size();
    if (n.size() != head + 8 + 4 || n[0] != '.' || !n.sliced(1).startsWith(base) ||
        !n.sliced(1 + base.size()).startsWith(mark) || !n.endsWith(".tmp"))
        return false;
    for (const char c : n.sliced(head, 8))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Removes the temporary files that earlier saves of `base` in `dir` left behind when they were
// interrupted: old enough, regular, and not locked by a save still under way. Best effort.
void removeLeftovers(const QByteArray& dir, const QByteArray& base) {
    DIR* d = ::opendir(dir.constData());
    if (!d)
        return;
    const int dfd = ::dirfd(d);
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(d)) {
        if (!isTempOf(entry->d_name, base))
            continue;
        struct stat st {};
        if (::fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            now - st.st_mtime < LeftoverAgeSeconds)
            continue;
        Fd fd(::openat(dfd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        ::unlinkat(dfd, entry->d_name, 0);
    }
    ::closedir(d);
}

// Makes a rename in `dir` survive a power cut. Best effort: the file is already in place.
void syncFolder(const QByteArray& dir) {
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Windows refuses to replace or empty a file marked read-only, and so do both builds: here the
// mark is the owner's write permission, which the owner's own writes (and root's) pass.
bool markedReadOnly(const struct stat& st) {
    return S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
}

} // namespace

void TextFile::KeepRunningAtSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void TextFile::Empty(const QString& path) {
    if (path.isEmpty())
        throw EInOutError(3);
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && markedReadOnly(st))
        throw EInOutError(5);
    writeDirect(name, {});
}

void TextFile::Replace(const QString& path, QByteArrayView bytes) {
    if (path.isEmpty())
        throw EInOutError(3);
    // Links are followed to the file they end at, which is replaced; the links stay.
    const QByteArray target = finalTarget(QFile::encodeName(path));

    struct stat st {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists && (S_ISDIR(st.st_mode) || markedReadOnly(st)))
        throw EInOutError(5);
    if (exists && !S_ISREG(st.st_mode)) {
        writeDirect(target, bytes);
        return;
    }

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray dir = slash < 0 ? QByteArray(".") : target.left(slash + 1);
    const QByteArray base = slash < 0 ? target : target.mid(slash + 1);
    constexpr qsizetype keptName = 200;

    QByteArray temp;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temp =
            dir + (slash < 0 ? "/." : ".") + base.left(keptName) + TextFile::TempMark +
            QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0') +
            ".tmp";
        raw = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0 && errno != EEXIST)
            raiseErrno(errno);
    }
    if (raw < 0)
        raiseErrno(EEXIST);

    Fd fd(raw);
    try {
        // Tells a save under way from a leftover (where the file system has no locks, the age
        // of a leftover alone does).
        ::flock(fd.get(), LOCK_EX | LOCK_NB);
        writeAll(fd.get(), bytes);
        if (exists)
            ::fchmod(fd.get(), st.st_mode & 07777);
        if (::fsync(fd.get()) != 0 && errno != EINVAL)
            raiseErrno(errno);
        fd.finish();
        if (::rename(temp.constData(), target.constData()) != 0)
            raiseErrno(errno);
    } catch (...) {
        ::unlink(temp.constData());
        throw;
    }
    syncFolder(dir);
    // A shortened name could be shared with another file's temporary files.
    if (base.size() <= keptName)
        removeLeftovers(dir, base);
}

QByteArray TextFile::CFolderName(const QString& folder) {
    return QFile::encodeName(folder);
}

bool TextFile::SameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return ResolvedPath(a) == ResolvedPath(b);
}
