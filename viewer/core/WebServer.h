// The read-only server of the standings for the players' phones, on the hall's own network.
// Its answers are built when the standings are published and served from memory, so no
// request waits for the table or makes the table wait; no request can change anything.
#pragma once

#include "Standings.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>

class QTcpServer;

class WebServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    // A request larger than this, or one not whole within the deadline, is cut off.
    static constexpr qint64 MaxRequestBytes = 8 * 1024;
    static constexpr int DeadlineMs = 10'000;
    static constexpr quint16 DefaultPort = 8080;
    static constexpr int BurstQueue = 256;

    explicit WebServer(QObject* parent = nullptr);
    ~WebServer() override;

    // Listens on `port` of `address`; false with the system's reason when it cannot.
    bool Start(quint16 port, QString& error, const QHostAddress& address = QHostAddress::Any);
    void Stop();
    bool IsListening() const;
    quint16 Port() const;

    // A new snapshot, as the hall screen is handed one; kept as it was while frozen.
    void Publish(const Standings& standings, const QDateTime& counted);
    // While frozen, the answers keep what they showed, with "frozen" true.
    void SetFrozen(bool frozen);
    bool Frozen() const { return frozen_; }
    const QByteArray& Json() const { return json_; }

    // Distinct peers whose requests came in the last minute.
    int PeersLastMinute() const;
    // For the tests: a shorter deadline than DeadlineMs.
    void SetDeadline(int ms) { deadlineMs_ = ms; }

    // The machine's address on its local network for `port`, as a phone would type it
    // ("http://192.168.1.20:8080"); empty when the machine has none but the loopback.
    static QString LocalAddress(quint16 port);

signals:
    // A request for `path` was answered (the peers' count may have changed).
    void Asked(const QString& path);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void Rebuild();
    void NotePeer(const QHostAddress& peer);

    QTcpServer* listener_ = nullptr;
    Standings shown_;
    QDateTime counted_;
    bool frozen_ = false;
    QByteArray json_;
    int deadlineMs_ = DeadlineMs;
    mutable QHash<QString, qint64> peers_; // address -> last request, ms since the epoch
};
