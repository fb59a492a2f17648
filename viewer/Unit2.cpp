// The About window and the start-up fade of the main and settings windows.
#include "Unit2.h"

#include "Application.h"
#include "Unit1.h"
#include "UnitTuning.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

// Runs the fade that brings in the main and settings windows while the About window is up. The
// constructor builds the controls and calls FormCreate, which zeroes the shared FadeLevel and
// starts Tm; each tick then passes a higher level to whichever of the two windows exists. The last
// tick stops the timer, hides the About window and turns blending off in both. OK hides the window
// without stopping Tm, so the fade still runs to its end.
quint8 FadeLevel = 0;
TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе:"));
    resize(421, 295);
    Ver = new QLabel(this);
    Ver->setObjectName(QStringLiteral("Ver"));
    Ver->move(56, 56);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(167, 228, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
    Tm = new QTimer(this);
    Tm->setObjectName(QStringLiteral("Tm"));
    Tm->setInterval(50);
    connect(Tm, &QTimer::timeout, this, &TAboutBox::TmTimer);
    FormCreate();
    show();
}

void TAboutBox::FormCreate() {
    Application::Run([this] {
        FadeLevel = 0;
        Ver->setText(QStringLiteral("Ver. 0.4.3"));
        Tm->setInterval(100);
        Tm->start();
    });
}

void TAboutBox::TmTimer() {
    Application::Run([this] {
        // Steps of 20 from 0 reach 220, which still passes the test, and end at 240, so the 8-bit
        // level cannot wrap. The tick after that takes the branch below.
        if (FadeLevel < 230) {
            FadeLevel = static_cast<quint8>(FadeLevel + 20);
            if (FrmMain)
                FrmMain->SetAlphaBlendValue(FadeLevel);
            if (FrmTuning)
                FrmTuning->SetAlphaBlendValue(FadeLevel);
            return;
        }
        Tm->stop();
        hide();
        if (FrmMain)
            FrmMain->SetAlphaBlend(false);
        if (FrmTuning)
            FrmTuning->SetAlphaBlend(false);
    });
}

void TAboutBox::OKButtonClick() {
    Application::Run([this] { hide(); });
}
