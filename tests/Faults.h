// Ways to make a write fail on purpose: a disk that fills up, a folder that refuses writes,
// a folder on a file system with no room left.
#pragma once

#include <QDir>
#include <QFile>
#include <QMetaType>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>
#include <optional>
#include <sys/resource.h>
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

enum class Fault { MissingFolder, ReadOnly, FileSizeLimit, FullDisk };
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
        ok_ = QDir().mkpath(folder) && faults_detail::WriteFiles(folder, files);
        if (fault == Fault::ReadOnly)
            ok_ = readOnly_.emplace(folder, files).Ok() && ok_;
        if (fault == Fault::FullDisk)
            ok_ = full_.emplace(folder, files).Ok() && ok_;
    }
    bool Ok() const { return ok_; }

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
        readOnly_.reset();
        full_.reset();
        if (fault_ == Fault::MissingFolder)
            QDir().mkpath(folder_);
    }

private:
    Fault fault_;
    QString folder_;
    bool ok_ = false;
    std::optional<ReadOnlyFolder> readOnly_;
    std::optional<FullFolder> full_;
};
