// "Итоги на телефоны" in the main window, on the loopback: off at start whatever the settings
// say, on and off from the View menu on the port of the settings, a port that cannot be taken
// said in a box with the item unchecked, the port in the settings window, and the hall's QR
// code beside a narrower table.
#include "AllWindows.h"
#include "HallWindow.h"
#include "ModalHelper.h"
#include "SettingsWindow.h"
#include "ViewerFixture.h"
#include "WebShare.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// A port free on the loopback at the moment.
quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Whether the loopback answers a GET of the JSON with 200, the event loop turning meanwhile.
bool Answers(quint16 port) {
    QTcpSocket socket;
    QByteArray got;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { got += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write("GET /standings.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    for (int i = 0; i < 200 && !got.contains("\r\n\r\n"); ++i)
        QTest::qWait(10);
    return got.startsWith("HTTP/1.1 200");
}

} // namespace

class TestWebWindow : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { WriteSettings({}); }
    void onAndOff();
    void portTaken();
    void portInSettings();
    void hallShowsTheAddress();
};

void TestWebWindow::onAndOff() {
    const quint16 port = FreePort();
    WriteSettings({"[Main]", QStringLiteral("WebPort=%1").arg(port)});
    AllWindows w;
    FrmMain->SetWebShareAddress(QHostAddress::LocalHost);
    QAction* share = FrmMain->NWebShare;
    QCOMPARE(share->text(), QStringLiteral("Итоги на телефоны"));
    QVERIFY(share->isCheckable());
    QVERIFY(FrmMain->NView->actions().contains(share));
    // Never on by itself.
    QVERIFY(!share->isChecked());
    QVERIFY(!Answers(port));

    share->trigger();
    QVERIFY(share->isChecked());
    QVERIFY(Answers(port));
    auto* line = FrmMain->findChild<QLabel*>(QStringLiteral("LblWebShare"));
    QVERIFY(line);
    QVERIFY(FrmMain->statusBar()->isVisible());
    QVERIFY2(line->text().contains(QStringLiteral(":%1").arg(port)) ||
                 line->text().contains(QStringLiteral("порт %1").arg(port)),
             qPrintable(line->text()));
    QVERIFY(!line->text().contains(QStringLiteral("127.0.0.1")));

    share->trigger();
    QVERIFY(!share->isChecked());
    QVERIFY(!Answers(port));
    QVERIFY(!FrmMain->statusBar()->isVisible());
}

void TestWebWindow::portTaken() {
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
    WriteSettings({"[Main]", QStringLiteral("WebPort=%1").arg(holder.serverPort())});
    AllWindows w;
    FrmMain->SetWebShareAddress(QHostAddress::LocalHost);
    ModalHelper modals;
    FrmMain->NWebShare->trigger();
    QVERIFY(!FrmMain->NWebShare->isChecked());
    const auto boxes = modals.Messages();
    QCOMPARE(boxes.size(), std::size_t(1));
    QCOMPARE(boxes[0].title, QStringLiteral("Итоги на телефоны"));
    QVERIFY2(boxes[0].text.startsWith(
                 QStringLiteral("Не удалось открыть порт %1").arg(holder.serverPort())),
             qPrintable(boxes[0].text));
}

void TestWebWindow::portInSettings() {
    WriteSettings({"[Main]", "WebPort=8123"});
    AllWindows w;
    auto* port = FrmTuning->findChild<QSpinBox*>(QStringLiteral("SpEWebPort"));
    QVERIFY(port);
    FrmMain->NTuningsClick();
    QCOMPARE(port->value(), 8123);
    port->setValue(9090);
    FrmTuning->SBSaveExitClick();
    QCOMPARE(ViewerSettings::Read().WebPort, 9090);
    QCOMPARE(FrmMain->Settings().WebPort, 9090);
}

void TestWebWindow::hallShowsTheAddress() {
    AllWindows w;
    FrmMain->NHall->trigger();
    QVERIFY(FrmHall);
    const int wide = FrmHall->SGdHall->width();
    const QString url = QStringLiteral("http://192.168.1.20:8080");
    FrmHall->ShowWebAddress(url);
    QVERIFY(FrmHall->LblWebQr->isVisibleTo(FrmHall));
    QCOMPARE(FrmHall->LblWebAddress->text(), url);
    QVERIFY(!FrmHall->LblWebQr->pixmap().isNull());
    // The code and the table side by side.
    QVERIFY(FrmHall->SGdHall->width() < wide);
    QVERIFY(FrmHall->SGdHall->geometry().right() < FrmHall->LblWebQr->geometry().left());
    FrmHall->ShowWebAddress(QString());
    QVERIFY(!FrmHall->LblWebQr->isVisibleTo(FrmHall));
    QCOMPARE(FrmHall->SGdHall->width(), wide);

    // The code holds the address: a version-2 symbol (25 modules) and its quiet zone.
    const QImage code = QrCodeImage(url);
    QCOMPARE(code.width(), 25 + 8);
    QCOMPARE(code.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(code.pixelColor(4, 4), QColor(Qt::black)); // a finder pattern's corner
}

QTEST_MAIN(TestWebWindow)
#include "test_webwindow.moc"
