// Where a main window goes on the screen: its outer frame at the designed place, within the
// screen's available area (the taskbar excluded).
#pragma once

#include <QRect>
#include <Qt>

class QWidget;

// The frame rectangle for a window designed at `designed` (frame included) on a screen whose
// available area is `available`. The designed place counts from the available area's top-left
// corner; a designed overhang past the left or top edge (the viewer's borders hidden beyond a
// 1024 x 768 screen) is allowed on every side, and no more: a larger window is made smaller, a
// window past the right or bottom edge is moved back in.
QRect FitFrame(const QRect& designed, const QRect& available);

// Puts `window`'s outer frame at FitFrame(designed, its screen's available area) when it is
// first shown, and again whenever the window manager's frame changes size until the user
// resizes the window. Call once, before the window is shown.
void PlaceWindowFrame(QWidget* window, const QRect& designed);

// Window flags of a program's main window: a top-level window of its own, so that it has a
// taskbar button and an Alt+Tab entry and is activated when shown, with a title bar holding
// the close button or no button at all, and no minimise or maximise button.
Qt::WindowFlags MainWindowFlags(bool closeButton);
