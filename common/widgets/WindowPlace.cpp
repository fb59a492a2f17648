// Placing a main window's outer frame: the fitting rule and the filter that applies it once
// the platform knows how large the frame is.
#include "WindowPlace.h"

#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

QRect FitFrame(const QRect& designed, const QRect& available) {
    const int overX = std::max(0, -designed.left());
    const int overY = std::max(0, -designed.top());
    const QRect allowed = available.adjusted(-overX, -overY, overX, overY);
    QRect frame = designed.translated(available.topLeft());
    frame.setWidth(std::min(frame.width(), allowed.width()));
    frame.setHeight(std::min(frame.height(), allowed.height()));
    if (frame.right() > allowed.right())
        frame.moveRight(allowed.right());
    if (frame.bottom() > allowed.bottom())
        frame.moveBottom(allowed.bottom());
    if (frame.left() < allowed.left())
        frame.moveLeft(allowed.left());
    if (frame.top() < allowed.top())
        frame.moveTop(allowed.top());
    return frame;
}

namespace {

// Qt places and sizes a window by its client area, and learns the frame's size only when the
// window exists (Windows) or when the window manager has framed it (X11). So the window is
// fitted when shown and again each time the frame's margins change, until the user resizes it.
class FramePlacer : public QObject {
public:
    FramePlacer(QWidget* window, const QRect& designed)
        : QObject(window), window_(window), designed_(designed) {
        const QRect frame = Target();
        // Before the window exists, a move places its frame; the frame's size is not known yet.
        window_->move(frame.topLeft());
        window_->resize(frame.size());
        window_->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || userSized_)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::Show:
            // The screen chosen for the window, before the platform has placed it anywhere;
            // the window is fitted once the platform has shown it.
            if (!screen_)
                screen_ = window_->screen();
            QMetaObject::invokeMethod(this, &FramePlacer::Fit, Qt::QueuedConnection);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            if (fitted_)
                Fit();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QRect Target() const {
        const QScreen* screen = screen_ ? screen_.data() : window_->screen();
        return screen ? FitFrame(designed_, screen->availableGeometry()) : designed_;
    }

    void Fit() {
        // A maximized or full-screen window has the place its state gives it.
        if (fitting_ || !window_->isVisible() ||
            window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        const QRect outer = window_->frameGeometry();
        const QRect inner = window_->geometry();
        const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(),
                               outer.right() - inner.right(), outer.bottom() - inner.bottom());
        // A window being framed anew (shown again on X11) has no frame for a moment: that
        // frame is not known, not gone.
        if (fitted_ && margins.isNull() && !margins_.isNull())
            return;
        if (fitted_ && margins == margins_) {
            // The frame is as it was: a new size is the user's, and the window stays so.
            if (window_->size() != sized_)
                userSized_ = true;
            return;
        }
        fitting_ = true;
        const QRect frame = Target();
        window_->resize(frame.size().shrunkBy(margins));
        window_->windowHandle()->setFramePosition(frame.topLeft());
        sized_ = window_->size(); // a minimum size may have made it larger
        margins_ = margins;
        fitted_ = true;
        fitting_ = false;
    }

    QWidget* window_;
    QRect designed_;
    QPointer<QScreen> screen_;
    QMargins margins_;
    QSize sized_;
    bool fitted_ = false;
    bool fitting_ = false;
    bool userSized_ = false;
};

} // namespace

void PlaceWindowFrame(QWidget* window, const QRect& designed) {
    new FramePlacer(window, designed);
}

Qt::WindowFlags MainWindowFlags(bool closeButton) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeButton)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}
