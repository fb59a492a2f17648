// The pie gauge.
#include "Gauge.h"

#include <QPainter>

#include <algorithm>

// Keeps a progress value within two limits and paints its share as a pie. Changing a limit runs
// the value through SetProgress again, and painting takes the whole percentage from PercentDone.
TGauge::TGauge(QWidget* parent) : QWidget(parent) {}

void TGauge::SetMinValue(int v) {
    min_ = v;
    SetProgress(progress_);
}

void TGauge::SetMaxValue(int v) {
    max_ = v;
    SetProgress(progress_);
}

void TGauge::SetProgress(int v) {
    // Limits that cross, as while being set one by one, count as a single point at min_, since
    // clamp needs ordered bounds.
    const int p = std::clamp(v, min_, std::max(min_, max_));
    if (p != progress_) {
        progress_ = p;
        update();
    }
}

void TGauge::SetForeColor(const QColor& c) {
    fore_ = c;
    update();
}

void TGauge::SetBackColor(const QColor& c) {
    back_ = c;
    update();
}

int TGauge::PercentDone() const {
    if (max_ <= min_)
        return 0;
    // Rounds down: 2 of 0..3 gives 66.
    return static_cast<int>(100LL * (progress_ - min_) / (max_ - min_));
}

void TGauge::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -1.5, -1.5);
    p.setPen(QPen(fore_, 1));
    p.setBrush(back_);
    p.drawEllipse(r);
    const int percent = PercentDone();
    if (percent > 0) {
        p.setBrush(fore_);
        // Qt counts angles in 1/16 degree from three o'clock, counter-clockwise.
        p.drawPie(r, 90 * 16, -percent * 360 * 16 / 100);
    }
}
