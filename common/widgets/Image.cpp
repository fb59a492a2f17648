// The clickable picture.
#include "Image.h"

#include <QMouseEvent>

TImage::TImage(QWidget* parent) : QLabel(parent) {
    // A text set on the label shows as typed, even if it looks like markup.
    setTextFormat(Qt::PlainText);
    setScaledContents(true);
    setCursor(Qt::PointingHandCursor);
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    // A release dragged off the picture still arrives here, but emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
