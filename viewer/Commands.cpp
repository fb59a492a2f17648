// TFrmMain: the print refusal, the settings and About commands, and the answer timer.
#include "Unit1.h"

void TFrmMain::NPrintClick() {}

void TFrmMain::NTuningsClick() {}

void TFrmMain::NAboutClick() {}

void TFrmMain::SpBTimerClick() {}

void TFrmMain::TSecTimer() {}

QString TFrmMain::SecondsCaption(quint8 n) {
    return QString::number(n);
}
