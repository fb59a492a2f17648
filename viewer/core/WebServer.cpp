// The standings server: GET and HEAD of four fixed paths, nothing from disk.
#include "WebServer.h"

#include "WebStandings.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

const char* const DeadlineName = "webDeadline";

// Every accepted socket reads at most a request's worth and lives only as long as its
// deadline, which restarts after each answer: a client that sends too much, or too slowly,
// is cut off before it can hold memory or a connection for long.
class GuardedTcpServer : public QTcpServer {
public:
    GuardedTcpServer(const int* deadlineMs, QObject* parent)
        : QTcpServer(parent), deadlineMs_(deadlineMs) {}

protected:
    void incomingConnection(qintptr handle) override {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        socket->setReadBufferSize(WebServer::MaxRequestBytes);
        auto* deadline = new QTimer(socket);
        deadline->setObjectName(QLatin1String(DeadlineName));
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, &QTcpSocket::abort);
        deadline->start(*deadlineMs_);
        // Queued, so that the request's reader, connected later, is never handed a closed
        // socket in the middle of the same signal.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            if (socket->bytesAvailable() >= WebServer::MaxRequestBytes)
                QMetaObject::invokeMethod(socket, &QTcpSocket::abort, Qt::QueuedConnection);
        });
        addPendingConnection(socket);
    }

private:
    const int* deadlineMs_;
};

using Header = std::pair<QByteArray, QByteArray>;

void answer(QHttpServerResponder& responder, bool head, const QByteArray& body,
            const QByteArray& type, QHttpServerResponder::StatusCode status,
            const QByteArray& extraName = {}, const QByteArray& extraValue = {}) {
    responder.writeStatusLine(status);
    responder.writeHeader("Content-Type", type);
    responder.writeHeader("Content-Security-Policy", "default-src 'self'");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeHeader("Referrer-Policy", "no-referrer");
    if (!extraName.isEmpty())
        responder.writeHeader(extraName, extraValue);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    if (head)
        responder.writeBody("", 0);
    else
        responder.writeBody(body);
}

} // namespace

WebServer::WebServer(QObject* parent) : QAbstractHttpServer(parent) {
    Rebuild();
}

WebServer::~WebServer() = default;

bool WebServer::Start(quint16 port, QString& error, const QHostAddress& address) {
    Stop();
    auto* listener = new GuardedTcpServer(&deadlineMs_, this);
    // A hall's phones come in bursts (a QR code read by a room at once): a queue long enough
    // for them, rather than the system's refusals and the phones' retries a second later.
    listener->setListenBacklogSize(BurstQueue);
    listener->setMaxPendingConnections(BurstQueue);
    if (!listener->listen(address, port)) {
        error = listener->errorString();
        delete listener;
        return false;
    }
    bind(listener);
    listener_ = listener;
    return true;
}

void WebServer::Stop() {
    if (!listener_)
        return;
    // The open connections go with their server: their sockets are its children.
    listener_->close();
    delete listener_;
    listener_ = nullptr;
    peers_.clear();
}

bool WebServer::IsListening() const {
    return listener_ && listener_->isListening();
}

quint16 WebServer::Port() const {
    return listener_ ? listener_->serverPort() : 0;
}

void WebServer::Publish(const Standings& standings, const QDateTime& counted) {
    if (frozen_)
        return;
    shown_ = standings;
    counted_ = counted;
    Rebuild();
}

void WebServer::SetFrozen(bool frozen) {
    if (frozen_ == frozen)
        return;
    frozen_ = frozen;
    Rebuild();
}

void WebServer::Rebuild() {
    json_ = WebStandings::Json(shown_, counted_, frozen_);
}

int WebServer::PeersLastMinute() const {
    const qint64 since = QDateTime::currentMSecsSinceEpoch() - 60'000;
    for (auto it = peers_.begin(); it != peers_.end();)
        it = it.value() < since ? peers_.erase(it) : std::next(it);
    return static_cast<int>(peers_.size());
}

void WebServer::NotePeer(const QHostAddress& peer) {
    // An IPv4 peer on a dual-stack socket comes as ::ffff:a.b.c.d; it is one phone either way.
    bool v4 = false;
    const quint32 ip4 = peer.toIPv4Address(&v4);
    const QString key = v4 ? QHostAddress(ip4).toString() : peer.toString();
    peers_.insert(key, QDateTime::currentMSecsSinceEpoch());
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    NotePeer(request.remoteAddress());
    QHttpServerResponder responder = makeResponder(request, socket);
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    using Status = QHttpServerResponder::StatusCode;
    const QString path = request.url().path();
    if (request.method() != QHttpServerRequest::Method::Get && !head) {
        answer(responder, false, QByteArrayLiteral("Method Not Allowed\n"),
               "text/plain; charset=utf-8", Status::MethodNotAllowed, "Allow", "GET, HEAD");
    } else {
        if (path == QLatin1String("/"))
            answer(responder, head, WebStandings::Page(), "text/html; charset=utf-8", Status::Ok);
        else if (path == QLatin1String("/standings.json"))
            answer(responder, head, json_, "application/json; charset=utf-8", Status::Ok);
        else if (path == QLatin1String("/app.js"))
            answer(responder, head, WebStandings::Script(), "text/javascript; charset=utf-8",
                   Status::Ok);
        else if (path == QLatin1String("/app.css"))
            answer(responder, head, WebStandings::Style(), "text/css; charset=utf-8", Status::Ok);
        else
            answer(responder, head, QByteArrayLiteral("Not Found\n"), "text/plain; charset=utf-8",
                   Status::NotFound);
    }
    if (auto* deadline = socket->findChild<QTimer*>(QLatin1String(DeadlineName)))
        deadline->start(deadlineMs_);
    emit Asked(path);
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    // Every request is handled above; a request that never gets here is simply closed.
    socket->disconnectFromHost();
}

QString WebServer::LocalAddress(quint16 port) {
    // The first private IPv4 address of an interface that is up and no loopback; any other
    // IPv4 address of such an interface when there is no private one.
    QString fallback;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        const auto flags = i.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() != QAbstractSocket::IPv4Protocol || a.isLoopback() || a.isLinkLocal())
                continue;
            const QString url = QStringLiteral("http://%1:%2").arg(a.toString()).arg(port);
            static const QPair<QHostAddress, int> privateNets[] = {
                QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
                QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
                QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16"))};
            for (const auto& net : privateNets)
                if (a.isInSubnet(net))
                    return url;
            if (fallback.isEmpty())
                fallback = url;
        }
    }
    return fallback;
}
