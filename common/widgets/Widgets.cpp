// Helpers of the shared widgets: fonts, colours, opacity.
#include "Widgets.h"

#include <QWidget>

#include <algorithm>

// Turns colours into integers and back, red in the lowest byte, and applies fonts, palette colours
// and opacity; no state is kept between calls.
QColor ColorFromValue(qint32 value) {
    const auto v = static_cast<quint32>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

qint32 ValueFromColor(const QColor& color) {
    // Alpha is dropped; red 255, green 128, blue 0 gives 33023.
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

QFont DesignFont(int pixels, bool bold) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    // Changing a copy keeps the widget's other colour roles.
    QPalette p = widget->palette();
    p.setColor(role, color);
    widget->setPalette(p);
}

void ApplyAlphaBlend(QWidget* window, bool on, int value) {
    window->setWindowOpacity(on ? std::clamp(value, 0, 255) / 255.0 : 1.0);
}
