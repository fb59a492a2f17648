// The standings' server under a hall's load, over the loopback, for a bounded time: 500 phones
// polling the JSON every 2 s and bursts of 200 page loads, answered by the server in the main
// thread as in the program; meanwhile a count with its autosave every half second, timed, and
// the JSON of 255 teams built after each count. Prints figures only: ./bench_web [seconds]
#include "Standings.h"
#include "Tournament.h"
#include "WebServer.h"
#include "WebStandings.h"
#include "WorstOrder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kPollers = 500;
constexpr int kBurst = 200;
constexpr int kPollMs = 2000;
constexpr int kTeams = 255;
constexpr int kQuestions = 24;

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// A client on the loopback: sends a request, times the whole answer, and repeats or closes.
struct Client : QObject {
    QTcpSocket socket;
    quint16 port;
    QByteArray request;
    QByteArray got;
    QElapsedTimer sent;
    std::vector<double>* times;
    int* failures;
    bool once;

    Client(quint16 port_, const QByteArray& path, bool once_, std::vector<double>* t, int* f)
        : port(port_), request("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"), times(t),
          failures(f), once(once_) {
        connect(&socket, &QTcpSocket::connected, this, [this] { Send(); });
        connect(&socket, &QTcpSocket::readyRead, this, [this] { Read(); });
        connect(&socket, &QTcpSocket::errorOccurred, this, [this] {
            if (socket.error() != QAbstractSocket::RemoteHostClosedError)
                ++*failures;
        });
        sent.start();
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    void Send() {
        got.clear();
        sent.start();
        socket.write(request);
    }
    void Again() {
        if (socket.state() == QAbstractSocket::ConnectedState)
            Send();
        else
            socket.connectToHost(QHostAddress::LocalHost, port);
    }
    void Read() {
        got += socket.readAll();
        const qsizetype end = got.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const qsizetype at = got.indexOf("Content-Length: ");
        const qint64 length =
            at < 0 ? 0 : got.mid(at + 16, got.indexOf('\r', at) - at - 16).toLongLong();
        if (got.size() - end - 4 < length)
            return;
        times->push_back(static_cast<double>(sent.nsecsElapsed()) / 1e6);
        if (once)
            socket.disconnectFromHost();
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::clamp(atoi(argv[1]), 4, 120) : 12;
    // Both ends of 500 connections, and the bursts', live in this one process.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 8192);
        setrlimit(RLIMIT_NOFILE, &files);
    }

    Tournament doc;
    doc.TakeWholeTour(Bench::WorstOrderTour(kTeams, kQuestions));
    WebServer server;
    QString error;
    if (!server.Start(0, error, QHostAddress::LocalHost)) {
        std::printf("cannot listen: %s\n", qPrintable(error));
        return 1;
    }
    const quint16 port = server.Port();
    std::vector<double> buildMs;
    QObject::connect(&doc, &Tournament::StandingsPublished, &server, [&] {
        QElapsedTimer t;
        t.start();
        server.Publish(doc.Published(), QDateTime::currentDateTime());
        buildMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    });

    // The phones, in a thread of their own so that their work is not the server's.
    std::vector<double> pollMs, pageMs;
    int failures = 0;
    QThread phones;
    QObject* home = new QObject;
    home->moveToThread(&phones);
    phones.start();
    QMetaObject::invokeMethod(home, [&, home] {
        auto* polls = new QTimer(home);
        auto* pollers = new std::vector<Client*>;
        int next = 0;
        // Started over the first poll period, each then polls every 2 s.
        polls->setInterval(kPollMs / 100);
        QObject::connect(polls, &QTimer::timeout, home, [=, &pollMs, &failures]() mutable {
            for (int i = 0; i < kPollers / 100; ++i, ++next) {
                const int at = next % kPollers;
                if (static_cast<int>(pollers->size()) <= at)
                    pollers->push_back(
                        new Client(port, "/standings.json", false, &pollMs, &failures));
                else
                    (*pollers)[static_cast<std::size_t>(at)]->Again();
            }
        });
        polls->start();
        auto* bursts = new QTimer(home);
        bursts->setInterval(3000);
        QObject::connect(bursts, &QTimer::timeout, home, [=, &pageMs, &failures] {
            for (int i = 0; i < kBurst; ++i) {
                auto* c = new Client(port, "/", true, &pageMs, &failures);
                QObject::connect(&c->socket, &QTcpSocket::disconnected, c, &QObject::deleteLater);
            }
        });
        bursts->start();
    });

    // The operator counts every half second meanwhile.
    std::vector<double> countMs;
    QTimer counts;
    counts.setInterval(500);
    QObject::connect(&counts, &QTimer::timeout, [&] {
        QElapsedTimer t;
        t.start();
        doc.Count();
        countMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    });
    counts.start();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    counts.stop();
    QMetaObject::invokeMethod(home, [&] { phones.quit(); });
    phones.wait(10000);
    QFile::remove(Tournament::AutosavePath());

    // Alone: the JSON of 255 teams as a count leaves it.
    std::vector<double> alone;
    for (int i = 0; i < Bench::Runs; ++i) {
        QElapsedTimer t;
        t.start();
        const QByteArray json =
            WebStandings::Json(doc.Published(), QDateTime::currentDateTime(), false);
        alone.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        if (json.isEmpty())
            return 1;
    }

    std::printf("%d s, %d phones polling every %d ms, bursts of %d page loads every 3 s\n", seconds,
                kPollers, kPollMs, kBurst);
    std::printf("JSON answers: %zu, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", pollMs.size(),
                percentile(pollMs, 0.5), percentile(pollMs, 0.99), percentile(pollMs, 1.0));
    std::printf("page answers: %zu, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", pageMs.size(),
                percentile(pageMs, 0.5), percentile(pageMs, 0.99), percentile(pageMs, 1.0));
    std::printf("connection errors: %d\n", failures);
    std::printf("count with autosave (%d teams x %d questions) meanwhile: %zu counts, p50 %.2f ms, "
                "max %.2f ms\n",
                kTeams, kQuestions, countMs.size(), percentile(countMs, 0.5),
                percentile(countMs, 1.0));
    std::printf("JSON of %d teams built after a count, meanwhile: p50 %.3f ms, max %.3f ms; "
                "alone: best %.3f ms (%zu bytes)\n",
                kTeams, percentile(buildMs, 0.5), percentile(buildMs, 1.0), percentile(alone, 0.0),
                static_cast<std::size_t>(server.Json().size()));
    return 0;
}
