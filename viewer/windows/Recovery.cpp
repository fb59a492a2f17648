// TFrmMain: work that no file holds yet. The table knows whether it changed since it was saved,
// asks before a command drops such a table, and keeps it in a recovery file between counts. A
// second copy started from the same folder keeps away from these files.
#include "MainWindow.h"

#include "CopyGuard.h"

#include "Application.h"
#include "ProgramFolder.h"
#include "ScoreSheet.h"
#include "StringGridModel.h"
#include "TextFile.h"
#include "TournamentFile.h"
#include "Widgets.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>

namespace {

// Within two seconds of a change even when the disk is slow, and at most once a second.
constexpr int RecoveryDelayMs = 1000;

} // namespace

void TFrmMain::CreateRecovery() {
    TRecovery = new QTimer(this);
    TRecovery->setObjectName(QStringLiteral("TRecovery"));
    TRecovery->setSingleShot(true);
    TRecovery->setInterval(RecoveryDelayMs);
    connect(TRecovery, &QTimer::timeout, this, &TFrmMain::TRecoveryTimer);

    recoveryWriter_ = std::make_unique<QThreadPool>();
    recoveryWriter_->setMaxThreadCount(1);

    StringGridModel* cells = &Cells();
    connect(cells, &QAbstractItemModel::dataChanged, this, &TFrmMain::TableTouched);
    connect(cells, &StringGridModel::TableRewritten, this, &TFrmMain::TableTouched);
    connect(cells, &QAbstractItemModel::layoutChanged, this, &TFrmMain::TableTouched);
    connect(cells, &QAbstractItemModel::modelReset, this, &TFrmMain::TableTouched);
    // Closing the window by its frame ends the program without Exit: what the timer still
    // waits to write goes to disk first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (TRecovery->isActive()) {
            TRecovery->stop();
            WriteRecoveryFile();
        }
        FinishRecoveryWrites();
    });
}

void TFrmMain::FinishRecoveryWrites() {
    if (recoveryWriter_)
        recoveryWriter_->waitForDone();
}

QString TFrmMain::RecoveryPath() {
    return ExeDir() + QStringLiteral("Recovery.tmp");
}

bool TFrmMain::TableChanged() const {
    return Cells().Revision() != savedRevision_ && TableHoldsAnything();
}

void TFrmMain::TableCovered(bool saved) {
    coveredRevision_ = Cells().Revision();
    if (saved)
        savedRevision_ = coveredRevision_;
    TRecovery->stop();
    RemoveRecoveryFile();
}

void TFrmMain::TableTouched() {
    if (Cells().Revision() != coveredRevision_ && !TRecovery->isActive())
        TRecovery->start();
}

void TFrmMain::TRecoveryTimer() {
    Application::Run([this] {
        if (Cells().Revision() != coveredRevision_)
            WriteRecoveryFile();
    });
}

void TFrmMain::WriteRecoveryFile() {
    if (!TableHoldsAnything()) {
        RemoveRecoveryFile();
        return;
    }
    // Only the cells are taken here; the bytes are made and written on the writer's thread,
    // so that typing never waits for the disk.
    recoveryWriter_->start([tour = TournamentData(*this)]() mutable {
        try {
            RowsForRecovery(tour);
            TextFile::Replace(RecoveryPath(), TourFormat::Write(tour));
        } catch (...) {
            // A folder that cannot be written loses the recovery file only; the table, Save
            // and the autosave report their own failures.
        }
    });
}

void TFrmMain::RemoveRecoveryFile() {
    // Through the writer, so that a write still under way cannot put the file back.
    recoveryWriter_->start([] { QFile::remove(RecoveryPath()); });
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
    lastFile_ = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

bool TFrmMain::IsLastFile(const QString& path) const {
    if (lastFile_.isEmpty())
        return false;
    return QFileInfo::exists(path) && TextFile::SameFile(path, lastFile_);
}
