// Finds the texts of a window that do not fit their control, so that a scaled display or a
// font with other metrics cannot cut a caption off unnoticed.
#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

// Walks the window's descendants and compares the room a text needs with the room its control has:
// a label by its size hint, a button or group box by the bare width of its text. A control that
// falls short adds a line with its object name, or its class name if it has none; an empty list
// means nothing was found. Sizes are read as they stand, so the window must be laid out first.
inline QStringList TextsCutOff(QWidget* window) {
    QStringList cut;
    const auto report = [&cut](const QWidget* w, const QString& text, int needed, int room) {
        cut << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                   .arg(w->objectName().isEmpty()
                            ? QString::fromLatin1(w->metaObject()->className())
                            : w->objectName(),
                        text, QString::number(needed), QString::number(room));
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Asks whether the control would show once the window does, so a window not yet shown can
        // be checked too.
        if (!w->isVisibleTo(window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || label->wordWrap())
                continue;
            const QSize hint = label->sizeHint();
            if (hint.width() > label->width() || hint.height() > label->height())
                report(w, label->text(), hint.width(), label->width());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            QString text = button->text();
            // The mnemonic mark is not drawn as a character: "&OK" is measured as "OK".
            text.remove(u'&');
            if (text.isEmpty())
                continue;
            const int needed = button->fontMetrics().horizontalAdvance(text);
            if (needed > button->width())
                report(w, text, needed, button->width());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            const int needed = group->fontMetrics().horizontalAdvance(group->title());
            if (needed > group->width())
                report(w, group->title(), needed, group->width());
        }
    }
    return cut;
}
