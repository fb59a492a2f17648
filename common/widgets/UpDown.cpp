// Up-down arrows: their buttons, keys and wheel.
#include "UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Keeps one bounded number in step with a text box. The arrow buttons, the box's keys and the
// wheel all lead to SetPosition, which clamps, stores, rewrites the box and then signals a real
// change. Key and wheel events of the box arrive through the event filter installed here, so the
// box can hold the keyboard focus while the buttons refuse it. The box is read-only, so typing
// cannot make it differ from the stored position.
TUpDown::TUpDown(QLineEdit* associate, int min, int max, int position, QWidget* parent)
    : QWidget(parent), associate_(associate), up_(new QToolButton(this)),
      down_(new QToolButton(this)), min_(min), max_(max), position_(position) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {up_, down_}) {
        b->setArrowType(b == up_ ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, [this] { SetPosition(position_ + 1); });
    connect(down_, &QToolButton::clicked, this, [this] { SetPosition(position_ - 1); });
    associate_->setReadOnly(true);
    associate_->installEventFilter(this);
    SetPosition(position);
    Show();
}

void TUpDown::SetPosition(int position) {
    // std::clamp needs its low end not above its high end, so a maximum below the minimum counts
    // as the minimum: with 5 and 3, each position becomes 5.
    position = std::clamp(position, min_, std::max(min_, max_));
    const bool changed = position != position_;
    position_ = position;
    Show();
    // Emitted last, so a slot that reads Position() or the box finds the new value.
    if (changed)
        emit PositionChanged(position_);
}

void TUpDown::SetMin(int min) {
    min_ = min;
    // Clamps the old position to the new range, which signals if it has to move.
    SetPosition(position_);
}

void TUpDown::SetMax(int max) {
    max_ = max;
    SetPosition(position_);
}

void TUpDown::Show() {
    associate_->setText(QString::number(position_));
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == associate_ && event->type() == QEvent::KeyPress) {
        // Arrows step by one, the page keys by ten, Home and End go to the ends of the range.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
            SetPosition(position_ + 1);
            return true;
        case Qt::Key_Down:
            SetPosition(position_ - 1);
            return true;
        case Qt::Key_PageUp:
            SetPosition(position_ + PageStep);
            return true;
        case Qt::Key_PageDown:
            SetPosition(position_ - PageStep);
            return true;
        case Qt::Key_Home:
            SetPosition(min_);
            return true;
        case Qt::Key_End:
            SetPosition(max_);
            return true;
        default:
            break;
        }
    }
    if (watched == associate_ && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TUpDown::wheelEvent(QWheelEvent* event) {
    // One step a notch; a touchpad's small deltas add up to notches.
    wheelDelta_ += event->angleDelta().y();
    const int steps = wheelDelta_ / QWheelEvent::DefaultDeltasPerStep;
    // The division drops the fraction towards zero and the rest stays for the next event, sign
    // included: 150 gives one step of 120 and leaves 30.
    wheelDelta_ -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0)
        SetPosition(position_ + steps);
    event->accept();
}
