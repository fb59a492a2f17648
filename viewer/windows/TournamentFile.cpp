// TFrmMain: the File menu's commands. The document reads, writes and decides; the window asks
// for files and answers, and says how it went.
#include "TournamentFile.h"
#include "MainWindow.h"

#include "Application.h"
#include "GridEditing.h"
#include "TextFile.h"
#include "TourFormat.h"
#include "Tournament.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

namespace {

const QString kGoodNews = QStringLiteral("Хорошая новость");
const QString kUserCancelled = QStringLiteral("Отклонено пользователем");
const QString kReadDone = QStringLiteral("Чтение результатов произведено успешно");
const QString kReadCancelled = QStringLiteral("Чтение резуьтатов НЕ произведено");

// The document's questions, as boxes.
class AskedByBox : public TournamentQuestions {
public:
    bool ReadIncompleteFile(const QString& text) override {
        return Application::Ask(text, QStringLiteral("Неполный файл"));
    }
};

// Says why an operation did not happen; true when it did.
bool shown(const Outcome& outcome) {
    switch (outcome.State) {
    case Outcome::Status::Done:
        return true;
    case Outcome::Status::Refused:
        Application::ShowMessage(outcome.Text, outcome.Caption);
        break;
    case Outcome::Status::Declined:
        Application::ShowMessage(kReadCancelled, kUserCancelled);
        break;
    }
    return false;
}

} // namespace

void TFrmMain::EmptyTextFile(const QString& path) {
    TextFile::Empty(path);
}

QByteArray TournamentFileBytes(const TFrmMain& window) {
    return window.Document().FileBytes();
}

TourData TournamentData(const TFrmMain& window) {
    return window.Document().ToTourData();
}

void TFrmMain::WriteTournamentFile(const QString& path) {
    Document().Write(path);
}

bool TFrmMain::LoadTournamentFile(const QString& path) {
    AskedByBox ask;
    return shown(Document().Load(path, ask));
}

bool TFrmMain::ContinueTournamentFile(const QString& path) {
    AskedByBox ask;
    return shown(Document().Continue(path, ask));
}

void TFrmMain::AutoSaveTournament() {
    Document().Write(Tournament::AutosavePath());
}

bool TFrmMain::TeamNamesFitFile(TourFormat::NameUse use) {
    const QString refused = Document().NamesThatDoNotFit(use);
    if (refused.isEmpty())
        return true;
    Application::ShowMessage(refused, QStringLiteral("Неверные названия команд"));
    return false;
}

bool TFrmMain::ChooseTourFile(QFileDialog* dialog) {
    // Not the folder the program was started in: on Windows that is the program's own folder,
    // hidden under AppData.
    QString folder = tourFolder_;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    dialog->setDirectory(folder);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    tourFolder_ = QFileInfo(dialog->selectedFiles().constFirst()).absolutePath();
    return true;
}

bool TFrmMain::SaveTable() {
    if (!TeamNamesFitFile(TourFormat::NameUse::Save))
        return false;
    if (!ChooseTourFile(SaveDlg)) {
        Application::ShowMessage(QStringLiteral("Сохранение не произведено"), kUserCancelled);
        return false;
    }
    Document().Save(SaveDlg->selectedFiles().constFirst());
    Application::ShowMessage(QStringLiteral("Сохранение произведено успешно"), kGoodNews);
    return true;
}

void TFrmMain::NSaveClick() {
    CommitOpenEditor(SGd);
    Application::Run([this] { SaveTable(); });
}

namespace {

// Load and Continue: the table stays as it is until a file has been chosen and read, so a
// cancel or a refused file loses nothing typed since the last save.
template <class Read> void readCommand(TFrmMain* w, Read read) {
    Application::Run([w, read] {
        if (!w->UnsavedChangesAnswered())
            return;
        if (!w->ChooseTourFile(w->OpenDlg)) {
            Application::ShowMessage(kReadCancelled, kUserCancelled);
            return;
        }
        if ((w->*read)(w->OpenDlg->selectedFiles().constFirst()))
            Application::ShowMessage(kReadDone, kGoodNews);
    });
}

} // namespace

void TFrmMain::NLoadClick() {
    CommitOpenEditor(SGd);
    readCommand(this, &TFrmMain::LoadTournamentFile);
}

void TFrmMain::NProdolzClick() {
    CommitOpenEditor(SGd);
    readCommand(this, &TFrmMain::ContinueTournamentFile);
}

void TFrmMain::NRestoreClick() {
    CommitOpenEditor(SGd);
    Application::Run([this] {
        const QString path = Tournament::NewestRestorable();
        if (path.isEmpty()) {
            Application::ShowMessage(
                QStringLiteral("Автосохранения нет: таблица ещё не считалась или программа была "
                               "закрыта командой «Выход»."),
                QStringLiteral("Восстановление не произведено"));
            return;
        }
        if (!UnsavedChangesAnswered())
            return;
        AskedByBox ask;
        if (shown(Document().Restore(path, ask)))
            Application::ShowMessage(kReadDone, kGoodNews);
    });
}

void TFrmMain::OfferRecovery() {
    Application::Run([this] {
        const QFileInfo info(RecoveryPath());
        if (info.size() <= 0)
            return;
        if (!Application::Ask(
                QStringLiteral("Таблица, набранная в прошлый раз (%1), не была ни сохранена, ни "
                               "подсчитана: программа закрылась раньше.\n\nВосстановить её?")
                    .arg(QLocale(QLocale::Russian)
                             .toString(info.lastModified(), QStringLiteral("d MMMM yyyy, HH:mm"))),
                QStringLiteral("Восстановление таблицы"),
                // Restoring into the empty table at start loses nothing, while a reflexive
                // Enter on "Нет" loses the file at the first change, which replaces it.
                true))
            return; // it stays, for "Восстановить из автосохранения", until the table changes
        AskedByBox ask;
        if (shown(Document().Restore(info.filePath(), ask)))
            Application::ShowMessage(kReadDone, kGoodNews);
    });
}

void TFrmMain::NExitClick() {
    CommitOpenEditor(SGd);
    Application::Run([this] {
        if (!UnsavedChangesAnswered())
            return;
        Document().LeaveNoFiles();
        QCoreApplication::quit();
    });
}
