// The standings' server for the players' phones, over the loopback only: the JSON it builds,
// its paths and methods, texts escaped, requests too large or too slow cut off, the hall's
// freeze, and standings that change on a count only.
#include "ScoreSheet.h"
#include "Standings.h"
#include "StringGridModel.h"
#include "Tournament.h"
#include "WebServer.h"
#include "WebStandings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>

namespace {

// One exchange with the server: what came back, and whether the server closed the connection.
struct Reply {
    QByteArray raw;
    bool closed = false;

    int Status() const { return raw.mid(9, 3).toInt(); }
    QByteArray Head() const { return raw.left(raw.indexOf("\r\n\r\n") + 2); }
    QByteArray Body() const {
        const qsizetype end = raw.indexOf("\r\n\r\n");
        return end < 0 ? QByteArray() : raw.mid(end + 4);
    }
    QByteArray Header(const QByteArray& name) const {
        for (const QByteArray& line : Head().split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
    // The status line, the headers and as many bytes as Content-Length says.
    bool Whole() const {
        const qsizetype end = raw.indexOf("\r\n\r\n");
        return end >= 0 && Body().size() >= Header("Content-Length").toLongLong();
    }
};

// Sends `request` to the loopback and waits (the event loop running, so that the server in
// this thread answers) until a whole answer came or the connection closed, at most `ms`.
Reply Ask(quint16 port, const QByteArray& request, int ms = 3000, bool untilClosed = false) {
    QTcpSocket socket;
    Reply reply;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { reply.raw += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { reply.closed = true; });
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000))
        return reply;
    socket.write(request);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !reply.closed && (untilClosed || !reply.Whole()))
        QTest::qWait(10);
    return reply;
}

QByteArray Get(const QByteArray& path, const QByteArray& method = "GET") {
    return method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

StandingsTeam Team(const QString& number, const QString& name, qint64 inTour, qint64 total,
                   qint64 rating, const QString& marks) {
    StandingsTeam t;
    t.Number = number;
    t.Name = name;
    t.InTour = inTour;
    t.Total = total;
    t.Rating = rating;
    t.Marks = marks;
    return t;
}

Standings Sample(bool onPoints = true) {
    Standings s;
    s.Name = QStringLiteral("Кубок \"зала\"");
    s.OnPoints = onPoints;
    s.Teams = {Team("101", "Альфа", 2, 7, 40, "110"), Team("7", "Бета", 1, 7, 40, "100"),
               Team("9", "Гамма", 3, 9, 1, "111")};
    PlaceTeams(s.Teams, onPoints);
    s.Serial = 1;
    return s;
}

QJsonObject JsonOf(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON: %s", qPrintable(error.errorString()));
    return doc.object();
}

} // namespace

class TestWebShare : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void json_data();
    void json();
    void paths_data();
    void paths();
    void escaping();
    void tooLarge_data();
    void tooLarge();
    void keepAliveStaysWithinDeadline();
    void freeze();
    void publishedOnCountOnly();
    void portTaken();
    void peers();

private:
    WebServer* server_ = nullptr;
    quint16 port_ = 0;
};

void TestWebShare::init() {
    server_ = new WebServer;
    QString error;
    QVERIFY2(server_->Start(0, error, QHostAddress::LocalHost), qPrintable(error));
    port_ = server_->Port();
    server_->Publish(Sample(), QDateTime(QDate(2026, 12, 18), QTime(21, 43, 5)));
}

void TestWebShare::cleanup() {
    delete server_;
    server_ = nullptr;
}

void TestWebShare::json_data() {
    QTest::addColumn<bool>("onPoints");
    QTest::addColumn<QByteArray>("json");
    const QByteArray head =
        "{\"tournament\":\"Кубок \\\"зала\\\"\",\"counted\":\"2026-12-18T21:43:05\","
        "\"frozen\":false,\"questions\":3,\"rows\":[";
    QTest::newRow("by points: no rating")
        << true
        << head + "{\"place\":\"1\",\"number\":\"9\",\"name\":\"Гамма\",\"inTour\":3,\"total\":9,"
                  "\"marks\":\"111\"},"
                  "{\"place\":\"2\",\"number\":\"101\",\"name\":\"Альфа\",\"inTour\":2,\"total\":7,"
                  "\"marks\":\"110\"},"
                  "{\"place\":\"3\",\"number\":\"7\",\"name\":\"Бета\",\"inTour\":1,\"total\":7,"
                  "\"marks\":\"100\"}]}";
    // Ranked by rating, Альфа and Бета tie on total and rating: the in-tour count decides.
    QTest::newRow("by rating: rating shown")
        << false
        << head + "{\"place\":\"1\",\"number\":\"9\",\"name\":\"Гамма\",\"inTour\":3,\"total\":9,"
                  "\"rating\":1,\"marks\":\"111\"},"
                  "{\"place\":\"2\",\"number\":\"101\",\"name\":\"Альфа\",\"inTour\":2,\"total\":7,"
                  "\"rating\":40,\"marks\":\"110\"},"
                  "{\"place\":\"3\",\"number\":\"7\",\"name\":\"Бета\",\"inTour\":1,\"total\":7,"
                  "\"rating\":40,\"marks\":\"100\"}]}";
}

void TestWebShare::json() {
    QFETCH(bool, onPoints);
    QFETCH(QByteArray, json);
    const QByteArray built = WebStandings::Json(
        Sample(onPoints), QDateTime(QDate(2026, 12, 18), QTime(21, 43, 5)), false);
    QCOMPARE(QString::fromUtf8(built), QString::fromUtf8(json));
    QVERIFY(!JsonOf(built).isEmpty());

    // Shared places read "3–5" with an en dash.
    Standings tied = Sample(onPoints);
    tied.Teams = {Team("1", "А", 1, 5, 0, "1"), Team("2", "Б", 1, 5, 0, "1")};
    PlaceTeams(tied.Teams, onPoints);
    const QJsonObject o = JsonOf(WebStandings::Json(tied, {}, false));
    QCOMPARE(o["rows"].toArray()[1].toObject()["place"].toString(), QString::fromUtf8("1–2"));
    QCOMPARE(o["counted"].toString(), QString());
}

void TestWebShare::paths_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("type");
    QTest::newRow("page") << Get("/") << 200 << QByteArray("text/html; charset=utf-8");
    QTest::newRow("json") << Get("/standings.json") << 200
                          << QByteArray("application/json; charset=utf-8");
    QTest::newRow("json with a query")
        << Get("/standings.json?t=1") << 200 << QByteArray("application/json; charset=utf-8");
    QTest::newRow("script") << Get("/app.js") << 200
                            << QByteArray("text/javascript; charset=utf-8");
    QTest::newRow("style") << Get("/app.css") << 200 << QByteArray("text/css; charset=utf-8");
    QTest::newRow("head of the json")
        << Get("/standings.json", "HEAD") << 200 << QByteArray("application/json; charset=utf-8");
    QTest::newRow("no other file") << Get("/index.html") << 404 << QByteArray("text/plain");
    QTest::newRow("no climbing up") << Get("/../../etc/passwd") << 404 << QByteArray("text/plain");
    QTest::newRow("encoded climbing")
        << Get("/%2e%2e/%2e%2e/etc/passwd") << 404 << QByteArray("text/plain");
    QTest::newRow("no listing") << Get("/app.js/") << 404 << QByteArray("text/plain");
    QTest::newRow("head of nothing") << Get("/nothing", "HEAD") << 404 << QByteArray("text/plain");
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"})
        QTest::newRow(method) << Get("/standings.json", method) << 405 << QByteArray("text/plain");
}

void TestWebShare::paths() {
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QByteArray, type);
    const Reply r = Ask(port_, request);
    QCOMPARE(r.Status(), status);
    QVERIFY2(r.Header("Content-Type").startsWith(type), r.Head().constData());
    QCOMPARE(r.Header("Content-Security-Policy"), QByteArray("default-src 'self'"));
    QCOMPARE(r.Header("X-Content-Type-Options"), QByteArray("nosniff"));
    if (status == 405)
        QCOMPARE(r.Header("Allow"), QByteArray("GET, HEAD"));
    if (request.startsWith("HEAD")) {
        QVERIFY(r.Body().isEmpty());
        if (status == 200)
            QCOMPARE(r.Header("Content-Length").toLongLong(), server_->Json().size());
    }
    if (request.startsWith("GET /standings.json"))
        QCOMPARE(r.Body(), server_->Json());
}

void TestWebShare::escaping() {
    Standings s = Sample();
    const QString evil = QStringLiteral("<script>alert(1)</script>");
    const QString quotes = QStringLiteral("\"A\\B\"\n\t&amp;");
    s.Name = evil;
    s.Teams[0].Name = evil;
    s.Teams[1].Name = quotes;
    s.Teams[2].Number = QStringLiteral("</td><img src=x onerror=alert(1)>");
    server_->Publish(s, QDateTime::currentDateTime());
    const Reply r = Ask(port_, Get("/standings.json"));
    QCOMPARE(r.Status(), 200);
    // No markup survives in the bytes; the texts come back whole when read as JSON.
    QVERIFY(!r.Body().contains('<'));
    QVERIFY(!r.Body().contains('>'));
    const QJsonObject o = JsonOf(r.Body());
    QCOMPARE(o["tournament"].toString(), evil);
    const QJsonArray rows = o["rows"].toArray();
    QStringList names;
    for (const QJsonValue& row : rows)
        names << row.toObject()["name"].toString() << row.toObject()["number"].toString();
    QVERIFY(names.contains(evil));
    QVERIFY(names.contains(quotes));
    QVERIFY(names.contains(s.Teams[2].Number));
    // The page carries no data and runs no inline script: its script is its own file, and
    // the script sets texts as text only.
    const QByteArray page = Ask(port_, Get("/")).Body();
    QVERIFY(page.contains("<script src=\"/app.js\" defer></script>"));
    QCOMPARE(page.count("<script"), 1);
    QVERIFY(!WebStandings::Script().contains("innerHTML"));
    QVERIFY(!WebStandings::Script().contains("insertAdjacentHTML"));
}

void TestWebShare::tooLarge_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("stalls"); // whether the client then stops sending
    QTest::newRow("headers past 8 KB")
        << QByteArray("GET / HTTP/1.1\r\nX-Fill: " + QByteArray(9000, 'a') + "\r\n\r\n") << false;
    QTest::newRow("a path past 8 KB")
        << QByteArray("GET /" + QByteArray(10000, 'b') + " HTTP/1.1\r\n\r\n") << false;
    QTest::newRow("headers never ending") << QByteArray("GET / HTTP/1.1\r\nX-Slow: 1\r\n") << true;
    QTest::newRow("a request line never ending") << QByteArray("GET /sta") << true;
}

void TestWebShare::tooLarge() {
    QFETCH(QByteArray, request);
    QFETCH(bool, stalls);
    // The deadline as the tests can wait for it; the program's own is WebServer::DeadlineMs.
    server_->SetDeadline(600);
    QElapsedTimer clock;
    clock.start();
    const Reply r = Ask(port_, request, 5000, true);
    QVERIFY(r.closed);
    QVERIFY(!r.raw.startsWith("HTTP/1.1 200"));
    // Too large: cut off at once; too slow: at the deadline.
    QVERIFY2(clock.elapsed() < (stalls ? 3000 : 500), QByteArray::number(clock.elapsed()));
    // The server still answers others.
    QCOMPARE(Ask(port_, Get("/standings.json")).Status(), 200);
}

void TestWebShare::keepAliveStaysWithinDeadline() {
    // A phone that keeps its connection gets every answer; an idle connection is closed by
    // the deadline that each answer starts again.
    server_->SetDeadline(600);
    QTcpSocket socket;
    QByteArray got;
    connect(&socket, &QTcpSocket::readyRead, [&] { got += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port_);
    QVERIFY(socket.waitForConnected(2000));
    for (int i = 0; i < 3; ++i) {
        socket.write(Get("/standings.json"));
        QTRY_COMPARE_WITH_TIMEOUT(got.count("HTTP/1.1 200"), i + 1, 2000);
        QTest::qWait(300); // within the deadline of the answer before
    }
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 3000);
}

void TestWebShare::freeze() {
    const QByteArray before = server_->Json();
    server_->SetFrozen(true);
    Standings later = Sample();
    later.Teams[0].Name = QStringLiteral("Позже");
    server_->Publish(later, QDateTime::currentDateTime());
    QJsonObject o = JsonOf(Ask(port_, Get("/standings.json")).Body());
    QCOMPARE(o["frozen"].toBool(), true);
    o["frozen"] = false;
    QCOMPARE(QJsonDocument(o).toJson(), QJsonDocument(JsonOf(before)).toJson());

    server_->SetFrozen(false);
    server_->Publish(later, QDateTime::currentDateTime()); // as the window does on thawing
    o = JsonOf(Ask(port_, Get("/standings.json")).Body());
    QCOMPARE(o["frozen"].toBool(), false);
    QCOMPARE(o["rows"].toArray()[0].toObject()["name"].toString(), QStringLiteral("Позже"));
}

void TestWebShare::publishedOnCountOnly() {
    // The document publishes on a count, and the server is handed what it published, as the
    // main window hands it on; marks typed since never reach the phones before the next count.
    QFile::remove(Tournament::AutosavePath());
    Tournament doc;
    doc.Kernel().TeamCount = 2;
    doc.Kernel().QuestionCount = 3;
    doc.LayOut();
    connect(&doc, &Tournament::StandingsPublished, server_,
            [&] { server_->Publish(doc.Published(), QDateTime::currentDateTime()); });
    StringGridModel& cells = doc.Cells();
    cells.SetCell(ScoreSheet::NameCol, 1, QStringLiteral("Альфа"));
    cells.SetCell(ScoreSheet::NameCol, 2, QStringLiteral("Бета"));
    cells.SetCell(ScoreSheet::FirstQuestionCol, 2, QStringLiteral("+"));
    QVERIFY(doc.Count().Done());
    auto marksOf = [&](const QString& name) {
        const QJsonArray rows = JsonOf(Ask(port_, Get("/standings.json")).Body())["rows"].toArray();
        for (const QJsonValue& row : rows)
            if (row.toObject()["name"].toString() == name)
                return row.toObject()["marks"].toString() + u'/' +
                       QString::number(row.toObject()["total"].toInt());
        return QString();
    };
    QCOMPARE(marksOf(QStringLiteral("Бета")), QStringLiteral("100/1"));
    // The count ranked the rows: each team is found by its name.
    auto rowOf = [&](const QString& name) {
        for (int r = 1; r <= doc.TeamCount(); ++r)
            if (doc.Team(r).Name == name)
                return r;
        return 0;
    };
    cells.SetCell(ScoreSheet::FirstQuestionCol + 2, rowOf(QStringLiteral("Бета")),
                  QStringLiteral("+"));
    cells.SetCell(ScoreSheet::FirstQuestionCol + 1, rowOf(QStringLiteral("Альфа")),
                  QStringLiteral("+"));
    QCOMPARE(marksOf(QStringLiteral("Бета")), QStringLiteral("100/1"));
    QCOMPARE(marksOf(QStringLiteral("Альфа")), QStringLiteral("000/0"));
    QVERIFY(doc.Count().Done());
    QCOMPARE(marksOf(QStringLiteral("Бета")), QStringLiteral("101/2"));
    QCOMPARE(marksOf(QStringLiteral("Альфа")), QStringLiteral("010/1"));
    QFile::remove(Tournament::AutosavePath());
}

void TestWebShare::portTaken() {
    WebServer second;
    QString error;
    QVERIFY(!second.Start(port_, error, QHostAddress::LocalHost));
    QVERIFY(!error.isEmpty());
    QVERIFY(!second.IsListening());
    // Stopped with a phone still connected, the port is free again.
    QTcpSocket phone;
    phone.connectToHost(QHostAddress::LocalHost, port_);
    QVERIFY(phone.waitForConnected(2000));
    phone.write("GET /standings.json HTTP/1.1\r\n");
    QTest::qWait(50);
    server_->Stop();
    QVERIFY(!server_->IsListening());
    QTRY_COMPARE_WITH_TIMEOUT(phone.state(), QAbstractSocket::UnconnectedState, 2000);
    QVERIFY(second.Start(port_, error, QHostAddress::LocalHost));
}

void TestWebShare::peers() {
    QCOMPARE(server_->PeersLastMinute(), 0);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(Ask(port_, Get("/standings.json")).Status(), 200);
    QCOMPARE(server_->PeersLastMinute(), 1); // one address, however often it asks
}

QTEST_GUILESS_MAIN(TestWebShare)
#include "test_webshare.moc"
