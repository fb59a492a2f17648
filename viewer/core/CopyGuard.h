// One copy of the viewer per folder. Its autosave and recovery files live beside the
// executable, so a second copy started there would take the first one's live recovery file for
// a crashed one and overwrite its files. The first copy holds a lock file and listens; a later
// copy finds the lock held, asks the first to come forward, and ends.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

class CopyGuard : public QObject {
    Q_OBJECT
public:
    // `folder` is where the program keeps its files (with or without a trailing separator).
    explicit CopyGuard(const QString& folder, QObject* parent = nullptr);
    ~CopyGuard() override;

    // True when this copy may use the folder: it now holds the lock, or no lock can be made
    // there at all (a folder that cannot be written keeps no files to protect). False when a
    // live copy holds it. A lock left by a crashed copy is taken over.
    bool Acquire();
    // From a copy that did not get the lock: asks the holder to come forward and lets it take
    // the foreground. True when it answered within `timeoutMs`.
    bool CallFirst(int timeoutMs = 2000);

    QString LockPath() const { return lockPath_; }

signals:
    // In the holder: a later copy was started from the same folder.
    void CalledForward();

private:
    QString lockPath_;
    QString serverName_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
};
