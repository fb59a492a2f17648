// TFrmMain: work that no file holds yet. The document knows whether it changed since it was
// saved and keeps it in a recovery file between counts; the window asks before a command drops
// such a table. A second copy started from the same folder keeps away from these files.
#include "MainWindow.h"

#include "CopyGuard.h"

#include "Application.h"
#include "Tournament.h"

#include <QApplication>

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
