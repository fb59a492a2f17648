// The phones' page in a real browser: headless Chromium on the loopback loads it, renders the
// standings, takes a count's new standings without a reload, and logs nothing to its console
// (no script but its own runs, none fails). Skipped where Chromium is not installed.
#include "Standings.h"
#include "WebServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

StandingsTeam Team(const QString& number, const QString& name, qint64 total, const QString& marks) {
    StandingsTeam t;
    t.Number = number;
    t.Name = name;
    t.InTour = marks.count(u'1');
    t.Total = total;
    t.Marks = marks;
    return t;
}

Standings Counted(const QList<StandingsTeam>& teams) {
    Standings s;
    s.Name = QStringLiteral("Кубок зала");
    s.Teams.assign(teams.begin(), teams.end());
    PlaceTeams(s.Teams, true);
    return s;
}

} // namespace

class TestWebBrowser : public QObject {
    Q_OBJECT
private slots:
    void pageInChromium();
};

void TestWebBrowser::pageInChromium() {
    QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        QSKIP("Chromium is not installed");
    WebServer server;
    QString error;
    QVERIFY2(server.Start(0, error, QHostAddress::LocalHost), qPrintable(error));
    const QString evil = QStringLiteral("<script>alert(1)</script>");
    server.Publish(Counted({Team("12", evil, 3, "110"), Team("7", "Бета", 1, "100")}),
                   QDateTime(QDate(2026, 12, 18), QTime(21, 43, 5)));

    // A count once the page has read the standings for the first time; the page must show
    // it by itself.
    QStringList asked;
    bool counted = false;
    connect(&server, &WebServer::Asked, this, [&](const QString& path) {
        asked << path;
        if (path == QLatin1String("/standings.json") && !counted) {
            counted = true;
            QTimer::singleShot(0, &server, [&] {
                server.Publish(Counted({Team("12", evil, 4, "111"), Team("7", "Дельта", 6, "111")}),
                               QDateTime(QDate(2026, 12, 18), QTime(21, 52, 0)));
            });
        }
    });

    QTemporaryDir profile;
    QVERIFY(profile.isValid());
    QProcess browser;
    // Virtual time runs the page's timers without waiting for them: some polls, then the DOM.
    browser.start(chromium,
                  {QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"),
                   QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                   QStringLiteral("--disable-extensions"), QStringLiteral("--disable-sync"),
                   QStringLiteral("--no-default-browser-check"),
                   QStringLiteral("--user-data-dir=") + profile.path(),
                   QStringLiteral("--enable-logging=stderr"), QStringLiteral("--v=0"),
                   QStringLiteral("--virtual-time-budget=6000"), QStringLiteral("--dump-dom"),
                   QStringLiteral("http://127.0.0.1:%1/").arg(server.Port())});
    QVERIFY(browser.waitForStarted(10000));
    // The server runs in this thread: the event loop turns while the browser works.
    QElapsedTimer clock;
    clock.start();
    while (browser.state() != QProcess::NotRunning && clock.elapsed() < 60000)
        QTest::qWait(20);
    if (browser.state() != QProcess::NotRunning) {
        browser.kill();
        browser.waitForFinished(5000);
        QFAIL("Chromium did not finish within a minute");
    }
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    const QString log = QString::fromUtf8(browser.readAllStandardError());

    QVERIFY2(dom.contains(QStringLiteral("Кубок зала")), qPrintable(dom.left(2000)));
    // The count's standings, without a reload: the page was loaded once.
    QVERIFY2(dom.contains(QStringLiteral("Дельта")), qPrintable(dom.left(4000)));
    QVERIFY(!dom.contains(QStringLiteral(">Бета<")));
    QVERIFY(dom.contains(QStringLiteral("обновлено в 21:52")));
    QCOMPARE(asked.count(QStringLiteral("/")), 1);
    QVERIFY(asked.count(QStringLiteral("/standings.json")) >= 2);
    // The name shown as its characters: escaped in the DOM, never an element.
    QVERIFY(dom.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
    QCOMPARE(dom.count(QStringLiteral("<script")), 1);
    // A clean console: no message, error or refused script.
    for (const QString& line : log.split(u'\n'))
        QVERIFY2(!line.contains(QStringLiteral("CONSOLE")) &&
                     !line.contains(QStringLiteral("Content Security Policy")) &&
                     !line.contains(QStringLiteral("Uncaught")),
                 qPrintable(line));
}

QTEST_GUILESS_MAIN(TestWebBrowser)
#include "test_webbrowser.moc"
