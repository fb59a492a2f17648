// The settings window: the separator choice and Plivex.ini.
#include "SettingsWindow.h"

#include "Application.h"
#include "ConverterSettings.h"
#include "MainWindow.h"
#include "Widgets.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>

TFrmTun* FrmTun = nullptr;

TFrmTun::TFrmTun(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmTun"));
    setWindowTitle(QStringLiteral("Настройки"));
    setGeometry(427, 304, 225, 184);
    setFont(DesignFont(11, true));
    SetPaletteColor(this, QPalette::Window, QColor(166, 202, 240));
    setAutoFillBackground(true);

    GBx = new QGroupBox(QStringLiteral("Разделительный символ: "), this);
    GBx->setObjectName(QStringLiteral("GBx"));
    GBx->setGeometry(16, 16, 185, 97);
    RBTab = new QRadioButton(QStringLiteral("Табуляция"), GBx);
    RBTab->setObjectName(QStringLiteral("RBTab"));
    RBTab->setGeometry(16, 24, 113, 17);
    RBTab->setChecked(true);
    RBProbel = new QRadioButton(QStringLiteral("Пробел"), GBx);
    RBProbel->setObjectName(QStringLiteral("RBProbel"));
    RBProbel->setGeometry(16, 56, 113, 17);

    SpBOK = new QToolButton(this);
    SpBOK->setObjectName(QStringLiteral("SpBOK"));
    SpBOK->setText(QStringLiteral("О'Кей"));
    SpBOK->setGeometry(16, 120, 185, 22);
    SpBOK->setAutoRaise(true);
    connect(SpBOK, &QToolButton::clicked, this, &TFrmTun::SpBOKClick);
    // The buttons show the separator in force and change it; "О'Кей" stores it.
    connect(RBTab, &QRadioButton::toggled, this,
            [](bool on) { ConverterSettings::Current().Tabulate = on; });

    FormCreate();
}

QString TFrmTun::SettingsFileName() {
    return ConverterSettings::Path();
}

void TFrmTun::FormCreate() {
    Application::Run([this] {
        ConverterSettings& settings = ConverterSettings::Current();
        const auto show = [this, &settings] {
            RBTab->setChecked(settings.Tabulate);
            RBProbel->setChecked(!settings.Tabulate);
        };
        show(); // the defaults stand when the file is refused
        settings = ConverterSettings::Read();
        show();
    });
}

void TFrmTun::SpBOKClick() {
    Application::Run([this] { ConverterSettings::Current().Write(); });
    // Even when the file could not be written (its error box has been shown), the choice
    // holds for this run and the user goes back: this window has no other way out.
    Application::Run([this] {
        if (FrmMain)
            FrmMain->show();
        hide();
    });
}

void TFrmTun::closeEvent(QCloseEvent* event) {
    // The window is left through "О'Кей" only; a close would leave no window to work in.
    event->ignore();
}
