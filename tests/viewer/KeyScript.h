// The operator's keys and clicks for window tests: a script of keys typed into whatever has the
// focus, and the main window shown and active as at a game.
#pragma once

#include "AllWindows.h"
#include "ViewerFixture.h"
#include "Widgets.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <memory>

// The offscreen platform gives the window no activation back after a modal dialog, as a desktop
// does; shortcuts need it.
inline QWidget* FocusedWidget() {
    if (!QApplication::activeWindow() && FrmMain->isVisible()) {
        FrmMain->activateWindow();
        if (!QTest::qWaitForWindowActive(FrmMain))
            qWarning("main window not active");
    }
    QWidget* w = QApplication::focusWidget();
    return w ? w : FrmMain->SGd;
}

// "<Key>" (a QKeySequence, "<Key>*3" repeats it) or plain text, one character at a time, into
// `to` or else whatever has the focus (the offscreen platform activates no tool window, such as
// the settings window: its boxes are named).
inline void TypeKeys(const QString& script, QWidget* to = nullptr) {
    static const QRegularExpression token(QStringLiteral("<([^>]+)>(?:\\*(\\d+))?|(.)"));
    auto it = token.globalMatch(script);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.hasCaptured(3)) {
            const QChar ch = m.captured(3)[0];
            QTest::sendKeyEvent(QTest::Click, to ? to : FocusedWidget(),
                                Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
            continue;
        }
        const QKeySequence seq = QKeySequence::fromString(m.captured(1));
        QVERIFY2(!seq.isEmpty(), qPrintable(m.captured(1)));
        const int times = m.hasCaptured(2) ? m.captured(2).toInt() : 1;
        for (int i = 0; i < times; ++i)
            QTest::keyClick(to ? to : FocusedWidget(), seq[0].key(), seq[0].keyboardModifiers());
    }
}

inline void SetCurrentCell(int col, int row) {
    FrmMain->SGd->setCurrentIndex(FrmMain->Cells().index(row, col));
}

// The main window, shown, active and with the table focused.
struct GameWindow {
    explicit GameWindow(const QStringList& settings) {
        WriteSettings(settings);
        windows = std::make_unique<AllWindows>();
        AboutBox->hide();
        FrmMain->activateWindow();
        if (!QTest::qWaitForWindowActive(FrmMain))
            qWarning("main window not active");
        FrmMain->SGd->setFocus();
    }
    std::unique_ptr<AllWindows> windows;
};
