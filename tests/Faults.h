// Ways to make a write fail on purpose: a disk that fills up, a folder that refuses writes.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <csignal>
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

// A folder that refuses new files and changes: its mode for an ordinary user; for root, who
// passes any mode, a small file system mounted read-only. Ok() is false where neither works.
class ReadOnlyFolder {
public:
    // Creates `path` holding `files` (name, content), then makes it read-only.
    ReadOnlyFolder(const QString& path, const QList<QPair<QString, QByteArray>>& files)
        : path_(path) {
        QDir().mkpath(path);
        if (geteuid() == 0) {
            mounted_ = run({"-t", "tmpfs", "-o", "size=1m", "tmpfs", path});
            if (!mounted_)
                return;
        }
        for (const auto& [name, content] : files) {
            QFile f(path + u'/' + name);
            if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
                return;
        }
        ok_ = mounted_ ? run({"-o", "remount,ro", path})
                       : QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~ReadOnlyFolder() {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), path_});
        else
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Ok() const { return ok_; }

private:
    static bool run(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("mount"), args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

    QString path_;
    bool mounted_ = false;
    bool ok_ = false;
};
