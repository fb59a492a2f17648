// Small widgets both programs need: a clickable picture, the string grid, up-down arrows,
// the pie gauge, and the validator that keeps editors to the code page; each has its own
// header, included here for the forms that use several.
#pragma once

#include "CodePageValidator.h"
#include "Gauge.h"
#include "Image.h"
#include "StringGrid.h"
#include "UpDown.h"

#include <QAction>
#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

// A menu item or key of `window`: its child, named `name`, running `slot` when triggered.
template <typename Window>
QAction* MenuAction(Window* window, const char* name, const QString& caption,
                    void (Window::*slot)()) {
    auto* a = new QAction(caption, window);
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, window, slot);
    return a;
}

// A font of the designed face ("MS Sans Serif", whatever stands in for it), sized in pixels.
QFont DesignFont(int pixels, bool bold);

void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);

// A fading window's alpha blending (on, value 0..255) as its opacity.
void ApplyAlphaBlend(QWidget* window, bool on, int value);

// A colour value as stored in settings (red + 256 * green + 65536 * blue) and back.
QColor ColorFromValue(qint32 value);
qint32 ValueFromColor(const QColor& color);
