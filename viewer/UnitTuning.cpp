// The settings window.
#include "UnitTuning.h"

#include "Application.h"

// Creates the settings window fully transparent and turns an opacity level of 0 to 255 into Qt's
// 0.0 to 1.0.
TFrmTuning* FrmTuning = nullptr;

TFrmTuning::TFrmTuning(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmTuning"));
    setWindowTitle(QStringLiteral("Настройки"));
    setGeometry(323, 76, 452, 665);
    SetAlphaBlendValue(0);
    SetAlphaBlend(true);
    FormCreate();
}

void TFrmTuning::SetAlphaBlend(bool on) {
    alphaBlend_ = on;
    setWindowOpacity(on ? alphaBlendValue_ / 255.0 : 1.0);
}

void TFrmTuning::SetAlphaBlendValue(int value) {
    alphaBlendValue_ = std::clamp(value, 0, 255);
    // With blending off the value is only stored, and SetAlphaBlend(true) applies it later.
    if (alphaBlend_)
        setWindowOpacity(alphaBlendValue_ / 255.0);
}

void TFrmTuning::FormCreate() {
    Application::Run([] {});
}
