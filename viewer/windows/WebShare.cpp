// TFrmMain: "Итоги на телефоны" in the View menu, the server it starts and stops, and the
// address it shows in the status line and on the hall screen.
#include "WebShare.h"

#include "Application.h"
#include "HallWindow.h"
#include "MainWindow.h"
#include "Standings.h"
#include "Tournament.h"
#include "WebServer.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <memory>
#include <qrencode.h>

// Draws QR codes and runs the menu toggle that serves the standings to phones. The first switch-on
// creates the server and its timer, which are kept for later starts; the timer then reruns
// ShowWebShare to refresh the status line and the hall window's address. PublishToWeb and
// ShowWebShare return at once unless the server is listening, so they may be called while sharing
// is off.
QImage QrCodeImage(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return {};
    constexpr int Quiet = 4;
    // The quiet zone is added on both sides: a code 21 modules wide gives a 29 by 29 image.
    const int n = code->width;
    QImage image(n + 2 * Quiet, n + 2 * Quiet, QImage::Format_Mono);
    image.fill(0);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    // Only the lowest bit of each data byte tells dark from light; libqrencode keeps other facts
    // about the module in the higher bits.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (code->data[y * n + x] & 1)
                image.setPixel(x + Quiet, y + Quiet, 1);
    return image;
}

void TFrmMain::CreateWebShare() {
    NWebShare = new QAction(QStringLiteral("Итоги на телефоны"), this);
    NWebShare->setObjectName(QStringLiteral("NWebShare"));
    NWebShare->setCheckable(true);
    // triggered, unlike toggled, is not emitted by setChecked, so unchecking the action after a
    // failed start does not run the handler again.
    connect(NWebShare, &QAction::triggered, this, &TFrmMain::NWebShareClick);
}

void TFrmMain::NWebShareClick() {
    Application::Run([this] {
        // Qt flips the check mark before emitting triggered, so this reads the state the user has
        // just asked for.
        if (!NWebShare->isChecked()) {
            StopWebShare();
            return;
        }
        if (!web_) {
            web_ = new WebServer(this);
            TWebPeers = new QTimer(this);
            TWebPeers->setObjectName(QStringLiteral("TWebPeers"));
            // The status line follows the phones every two seconds rather than on each request,
            // which would tie the window's work to the phones' traffic.
            TWebPeers->setInterval(2000);
            connect(TWebPeers, &QTimer::timeout, this, &TFrmMain::ShowWebShare);
        }
        const ViewerSettings& stored = Settings();
        const auto port = static_cast<quint16>(stored.WebPort);
        QString error;
        // The range is tested on the stored number because the cast wraps: 65537 would become port
        // 1. A number out of range skips Start and leaves error empty, which selects the "invalid
        // port" wording below.
        if (stored.WebPort < 1 || stored.WebPort > 65535 || !web_->Start(port, error, webListen_)) {
            NWebShare->setChecked(false);
            Application::ShowMessage(
                QStringLiteral("Не удалось открыть порт %1 для итогов на телефонах: %2\n\n"
                               "Выберите другой порт в настройках программы.")
                    .arg(stored.WebPort)
                    .arg(error.isEmpty() ? QStringLiteral("недопустимый номер порта") : error),
                QStringLiteral("Итоги на телефоны"));
            return;
        }
        // The freeze is lifted for this first publication and then set from NHallFreeze, so the
        // standings are handed over before any freeze applies.
        web_->SetFrozen(false);
        PublishToWeb();
        web_->SetFrozen(NHallFreeze->isChecked());
        TWebPeers->start();
        ShowWebShare();
    });
}

void TFrmMain::StopWebShare() {
    if (web_)
        web_->Stop();
    if (TWebPeers)
        TWebPeers->stop();
    if (LblWebShare)
        statusBar()->hide();
    if (FrmHall)
        FrmHall->ShowWebAddress(QString());
}

void TFrmMain::PublishToWeb() {
    if (!web_ || !web_->IsListening())
        return;
    // This is a local copy, so filling in the headings leaves the document's published standings
    // unchanged.
    Standings shown = Document().Published();
    if (shown.Serial == 0) { // nothing counted yet: the headings alone, as on the hall
        shown.Name = Document().Name();
        shown.Complementary = Document().Complementary();
    }
    web_->Publish(shown, shown.Serial == 0 ? QDateTime() : publishedAt_);
}

void TFrmMain::ShowWebShare() {
    if (!web_ || !web_->IsListening())
        return;
    const QString address = WebServer::LocalAddress(web_->Port());
    if (!LblWebShare) {
        LblWebShare = new QLabel(this);
        LblWebShare->setObjectName(QStringLiteral("LblWebShare"));
        LblWebShare->setTextFormat(Qt::PlainText);
        statusBar()->addWidget(LblWebShare);
        statusBar()->setSizeGripEnabled(false);
    }
    const QString shown =
        address.isEmpty() ? QStringLiteral("нет адреса в локальной сети, порт %1").arg(web_->Port())
                          : address;
    LblWebShare->setText(QStringLiteral("Итоги на телефонах: %1 — телефонов за минуту: %2")
                             .arg(shown)
                             .arg(web_->PeersLastMinute()));
    statusBar()->show();
    // The hall is updated when it has no address label yet or the text differs, not on every
    // two-second tick.
    if (FrmHall && FrmHall->LblWebAddress == nullptr)
        FrmHall->ShowWebAddress(address);
    else if (FrmHall && FrmHall->LblWebAddress->text() != address)
        FrmHall->ShowWebAddress(address);
}
