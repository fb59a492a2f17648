// Ways to make a write fail on purpose: a disk that fills up, a folder that refuses writes,
// a folder on a file system with no room left, a named pipe that nobody reads.
#pragma once

#include <QDir>
#include <QFile>
#include <QMetaType>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

// While alive, files of this process cannot grow past `bytes`: a write beyond fails as on a
// full disk (the signal that would end the process is ignored).
class DiskFullAfter {
public:
    explicit DiskFullAfter(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~DiskFullAfter() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    DiskFullAfter(const DiskFullAfter&) = delete;
    DiskFullAfter& operator=(const DiskFullAfter&) = delete;

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

// Sets a file's times `seconds` into the past (of a link: the link's own), as if it had been
// left there that long ago.
inline bool Backdate(const QString& path, int seconds) {
    timeval times[2]{};
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::lutimes(QFile::encodeName(path).constData(), times) == 0;
}

// Files to put into a folder: name, content.
using FolderFiles = QList<QPair<QString, QByteArray>>;

namespace faults_detail {

inline bool Mount(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("mount"), args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline void Unmount(const QString& path) {
    QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), path});
}

inline bool WriteFiles(const QString& path, const FolderFiles& files) {
    for (const auto& [name, content] : files) {
        QFile f(path + u'/' + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            return false;
    }
    return true;
}

} // namespace faults_detail

// A folder that refuses new files and changes: its mode for an ordinary user; for root, who
// passes any mode, a small file system mounted read-only. Ok() is false where neither works.
class ReadOnlyFolder {
public:
    // Creates `path` holding `files` (name, content), then makes it read-only.
    ReadOnlyFolder(const QString& path, const FolderFiles& files) : path_(path) {
        QDir().mkpath(path);
        if (geteuid() == 0) {
            mounted_ = faults_detail::Mount({"-t", "tmpfs", "-o", "size=1m", "tmpfs", path});
            if (!mounted_)
                return;
        }
        if (!faults_detail::WriteFiles(path, files))
            return;
        if (mounted_) {
            ok_ = faults_detail::Mount({"-o", "remount,ro", path});
            return;
        }
        // The files too, or an existing one could still be emptied in place.
        for (const auto& file : files)
            names_ << path + u'/' + file.first;
        ok_ = QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        for (const QString& name : std::as_const(names_))
            ok_ = QFile::setPermissions(name, QFile::ReadOwner) && ok_;
    }
    ~ReadOnlyFolder() {
        if (mounted_) {
            faults_detail::Unmount(path_);
            return;
        }
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString& name : std::as_const(names_))
            QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Ok() const { return ok_; }

private:
    QString path_;
    QStringList names_;
    bool mounted_ = false;
    bool ok_ = false;
};

// A folder on a file system with neither space nor a free file slot left: creating a file
// fails as on a full disk, while emptying one still works. Needs root (a small tmpfs);
// Ok() is false elsewhere.
class FullFolder {
public:
    // Creates `path` holding `files` (name, content), then fills its file system.
    FullFolder(const QString& path, const FolderFiles& files) : path_(path) {
        QDir().mkpath(path);
        if (geteuid() != 0)
            return;
        // File slots for the folder itself, the files and the filler.
        const QString options = QStringLiteral("size=64k,nr_inodes=%1").arg(files.size() + 2);
        mounted_ = faults_detail::Mount({"-t", "tmpfs", "-o", options, "tmpfs", path});
        if (!mounted_ || !faults_detail::WriteFiles(path, files))
            return;
        QFile filler(path + QStringLiteral("/.filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) > 0) {
        }
        ok_ = filler.error() == QFileDevice::ResourceError; // no space left
    }
    ~FullFolder() {
        if (mounted_)
            faults_detail::Unmount(path_);
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    bool Ok() const { return ok_; }

private:
    QString path_;
    bool mounted_ = false;
    bool ok_ = false;
};

// A named pipe (FIFO) with no reader. Should a write to it block after all, a reader turns up
// after a few seconds and drains it, so that a test fails (Blocked() is then true) instead of
// hanging. Ok() is false where no FIFO can be made.
class FifoWithoutReader {
public:
    explicit FifoWithoutReader(const QString& path) : path_(QFile::encodeName(path)) {
        ok_ = ::mkfifo(path_.constData(), 0666) == 0;
        if (ok_)
            watchdog_ = std::thread([this] { Watch(); });
    }
    ~FifoWithoutReader() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (watchdog_.joinable())
            watchdog_.join();
    }
    FifoWithoutReader(const FifoWithoutReader&) = delete;
    FifoWithoutReader& operator=(const FifoWithoutReader&) = delete;

    bool Ok() const { return ok_; }
    bool Blocked() const { return blocked_; }

    static bool IsFifo(const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; }))
            return;
        blocked_ = true;
        const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char buffer[1 << 16];
        while (!done_) {
            lock.unlock();
            while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
            }
            lock.lock();
            wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; });
        }
        if (fd >= 0)
            ::close(fd);
    }

    QByteArray path_;
    bool ok_ = false;
    std::atomic<bool> blocked_{false};
    bool done_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread watchdog_;
};

// Fifo: the last of the folder's files is a FIFO with no reader instead.
// ReadOnly: the folder refuses changes; ReadOnlyFile: the folder takes them, but the last of its
// files is marked read-only by its owner (mode 0444).
enum class Fault { MissingFolder, ReadOnly, ReadOnlyFile, FileSizeLimit, FullDisk, Fifo };
Q_DECLARE_METATYPE(Fault)

// One fault on one folder, on from construction until Lift(); the file size limit holds only
// while a command runs under During(). Ok() is false where the fault cannot be made.
class FolderFault {
public:
    FolderFault(Fault fault, const QString& folder, const FolderFiles& files)
        : fault_(fault), folder_(folder) {
        if (fault == Fault::MissingFolder) {
            ok_ = !QDir(folder).exists() && files.isEmpty();
            return;
        }
        // The same files are there once the fault is lifted.
        if (fault == Fault::Fifo) {
            ok_ = !files.isEmpty() && QDir().mkpath(folder) &&
                  faults_detail::WriteFiles(folder, files.mid(0, files.size() - 1));
            if (ok_) {
                fifoFile_ = files.constLast();
                QFile::remove(folder + u'/' + fifoFile_.first);
                ok_ = fifo_.emplace(folder + u'/' + fifoFile_.first).Ok();
            }
            return;
        }
        ok_ = QDir().mkpath(folder) && faults_detail::WriteFiles(folder, files);
        if (fault == Fault::ReadOnly)
            ok_ = readOnly_.emplace(folder, files).Ok() && ok_;
        if (fault == Fault::ReadOnlyFile) {
            markedFile_ = files.isEmpty() ? QString() : folder + u'/' + files.constLast().first;
            ok_ = !markedFile_.isEmpty() && ok_ &&
                  QFile::setPermissions(markedFile_, QFile::ReadOwner | QFile::ReadUser |
                                                         QFile::ReadGroup | QFile::ReadOther);
        }
        if (fault == Fault::FullDisk)
            ok_ = full_.emplace(folder, files).Ok() && ok_;
    }
    bool Ok() const { return ok_; }
    // True when a write blocked on the FIFO until the watchdog read it.
    bool Blocked() const { return fifo_ && fifo_->Blocked(); }

    template <class Command> void During(Command&& command) {
        std::optional<DiskFullAfter> limit;
        if (fault_ == Fault::FileSizeLimit)
            limit.emplace(16);
        command();
    }

    // All files of the folder, hidden ones (such as half-written temporary files) included.
    static QStringList Listing(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }

    void Lift() {
        if (!markedFile_.isEmpty())
            QFile::setPermissions(markedFile_, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther);
        readOnly_.reset();
        full_.reset();
        if (fifo_) {
            fifo_.reset();
            QFile::remove(folder_ + u'/' + fifoFile_.first);
            faults_detail::WriteFiles(folder_, {fifoFile_});
        }
        if (fault_ == Fault::MissingFolder)
            QDir().mkpath(folder_);
    }

private:
    Fault fault_;
    QString folder_;
    bool ok_ = false;
    QString markedFile_;
    std::optional<ReadOnlyFolder> readOnly_;
    std::optional<FullFolder> full_;
    std::optional<FifoWithoutReader> fifo_;
    QPair<QString, QByteArray> fifoFile_;
};
