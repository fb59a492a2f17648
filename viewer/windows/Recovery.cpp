// TFrmMain: work that no file holds yet. The document knows whether it changed since it was
// saved and keeps it in a recovery file between counts; the window asks before a command drops
// such a table. A second copy started from the same folder keeps away from these files. The
// window itself comes back maximized if it was.
#include "MainWindow.h"

#include "CopyGuard.h"

#include "Application.h"
#include "Tournament.h"
#include "ViewerSettings.h"

#include <QApplication>
#include <QEvent>

void TFrmMain::CreateRecovery() {
    TRecovery = Document().RecoveryTimer();
}

QString TFrmMain::RecoveryPath() {
    return Tournament::RecoveryPath();
}

bool TFrmMain::TableChanged() const {
    return Document().IsModified();
}

void TFrmMain::TableCovered(bool saved) {
    Document().MarkCovered(saved);
}

void TFrmMain::ComeForward() {
    // A box or dialog open in this copy is where the operator is; else the main window, or the
    // settings window that stands in for it while it is hidden.
    QWidget* front = QApplication::activeModalWidget();
    if (!front && isVisible())
        front = this;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.begin(); !front && it != windows.end(); ++it)
        if ((*it)->isVisible())
            front = *it;
    if (!front)
        return;
    if (front->isMinimized())
        front->setWindowState((front->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    front->raise();
    front->activateWindow();
}

namespace {

// Writes whether the window is maximized into the settings file when that changes; a minimized
// window tells nothing about it.
class MaximizedKeeper : public QObject {
public:
    MaximizedKeeper(QWidget* window, bool kept) : QObject(window), window_(window), kept_(kept) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Written once the platform's state change is over, not from within it.
        if (watched == window_ && event->type() == QEvent::WindowStateChange)
            QMetaObject::invokeMethod(this, &MaximizedKeeper::Keep, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void Keep() {
        const Qt::WindowStates state = window_->windowState();
        const bool maximized = state.testFlag(Qt::WindowMaximized);
        if (state & (Qt::WindowMinimized | Qt::WindowFullScreen) || maximized == kept_)
            return;
        Application::Run([this, maximized] {
            WindowSettings remembered;
            remembered.MainMaximized = maximized;
            remembered.Write();
            kept_ = maximized;
        });
    }

    QWidget* window_;
    bool kept_;
};

} // namespace

void TFrmMain::ShowAsLeft() {
    const bool maximized = WindowSettings::Read().MainMaximized;
    new MaximizedKeeper(this, maximized);
    show();
    // Maximized once it has been placed, so that it is restored to its designed place.
    if (maximized)
        QMetaObject::invokeMethod(
            this, [this] { setWindowState(windowState() | Qt::WindowMaximized); },
            Qt::QueuedConnection);
}

bool FirstCopyInFolder(CopyGuard& guard) {
    if (guard.Acquire())
        return true;
    Application::ShowMessage(QStringLiteral("Tablivo уже запущен из этой папки"),
                             QStringLiteral("Tablivo"));
    guard.CallFirst();
    return false;
}

bool TFrmMain::UnsavedChangesAnswered() {
    if (!TableChanged())
        return true;
    switch (Application::AskYesNoCancel(QStringLiteral("Сохранить изменения в таблице?"),
                                        QStringLiteral("Tablivo"))) {
    case Application::Choice::Yes:
        return SaveTable();
    case Application::Choice::No:
        return true;
    case Application::Choice::Cancel:
        break;
    }
    return false;
}

void TFrmMain::SetLastFile(const QString& path) {
    Document().SetFilePath(path);
}

bool TFrmMain::IsLastFile(const QString& path) const {
    return Document().IsFile(path);
}
