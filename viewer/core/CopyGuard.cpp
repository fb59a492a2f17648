// The folder lock (QLockFile: the holder's process id, so a crashed holder's lock is stale)
// and a local socket named after the folder, through which a later copy calls the first.
#include "CopyGuard.h"

#include "Desktop.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

// Per folder, so copies in other folders (another tournament's program) stay apart.
QString serverNameFor(const QString& folder) {
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
#ifdef Q_OS_WIN
    canonical = canonical.toCaseFolded();
#endif
    const QByteArray hash =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("Tablivo-") + QString::fromLatin1(hash.left(24));
}

constexpr char kComeForward[] = "come forward\n";

} // namespace

CopyGuard::CopyGuard(const QString& folder, QObject* parent)
    : QObject(parent), lockPath_(QDir(folder).filePath(QStringLiteral("Tablivo.lock"))),
      serverName_(serverNameFor(folder)), lock_(lockPath_) {
    // A copy may run for a whole evening: only a holder that no longer runs makes it stale.
    lock_.setStaleLockTime(0);
}

CopyGuard::~CopyGuard() = default;

bool CopyGuard::Acquire() {
    if (!lock_.tryLock(0))
        return lock_.error() != QLockFile::LockFailedError;
    server_ = std::make_unique<QLocalServer>();
    // We hold the lock, so a socket left by a crashed holder is nobody's.
    QLocalServer::removeServer(serverName_);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(serverName_))
        return true; // without the socket a later copy still finds the lock and ends
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (!peer->canReadLine())
                    return;
                // Only the one request is understood; anything else is dropped.
                const bool known = peer->readLine(64) == kComeForward;
                peer->disconnectFromServer();
                if (known)
                    emit CalledForward();
            });
        }
    });
    return true;
}

bool CopyGuard::CallFirst(int timeoutMs) {
    qint64 pid = 0;
    QString host, app;
    if (lock_.getLockInfo(&pid, &host, &app))
        Desktop::LetTakeForeground(pid);
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kComeForward);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.waitForDisconnected(timeoutMs);
    return true;
}
