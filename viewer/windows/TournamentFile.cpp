// TFrmMain: tournament files, the autosave file and the File menu commands.
#include "TournamentFile.h"
#include "MainWindow.h"

#include "Application.h"
#include "CodePage.h"
#include "GridEditing.h"
#include "ProgramFolder.h"
#include "ScoreSheet.h"
#include "StringGridModel.h"
#include "TextFile.h"
#include "TourFormat.h"
#include "Tournament.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>

namespace {

const QString kGoodNews = QStringLiteral("Хорошая новость");
const QString kUserCancelled = QStringLiteral("Отклонено пользователем");
const QString kNotRead = QStringLiteral("Чтение результатов не произведено");
const QString kReadDone = QStringLiteral("Чтение результатов произведено успешно");
const QString kReadCancelled = QStringLiteral("Чтение резуьтатов НЕ произведено");

QString autosavePath() {
    return ExeDir() + QStringLiteral("Temp.tmp");
}

QString faultText(const TourFormat::NameProblem& p) {
    using TourFormat::NameFault;
    switch (p.Fault) {
    case NameFault::Empty:
        return QStringLiteral("название пустое");
    case NameFault::Duplicate:
        return QStringLiteral("название совпадает с названием в строке %1 "
                              "(большие и малые буквы не различаются)")
            .arg(p.OtherRow);
    case NameFault::Reserved:
        return QStringLiteral("название «Commands» занято самим файлом");
    case NameFault::Bracket:
        return QStringLiteral("в названии есть знак «]» или перевод строки");
    case NameFault::Blanks:
        return QStringLiteral("название начинается или заканчивается пробелом");
    case NameFault::Quoted:
        return QStringLiteral("название заключено в кавычки");
    case NameFault::TooLong:
        return QStringLiteral("название длиннее %1 знаков").arg(TourFormat::MaxValueLength);
    }
    return {};
}

// One line per refused row, so the operator knows which cells to fix.
QString nameProblemsText(const QString& head,
                         const std::vector<TourFormat::NameProblem>& problems) {
    constexpr std::size_t shown = 10;
    QString text = head;
    for (std::size_t i = 0; i < problems.size() && i < shown; ++i)
        text += QStringLiteral("\nСтрока %1: %2.").arg(problems[i].Row).arg(faultText(problems[i]));
    if (problems.size() > shown)
        text += QStringLiteral("\nИ ещё строк: %1.").arg(problems.size() - shown);
    return text;
}

// The autosave and the recovery file are written by this program only, with the count it
// worked with; one that holds another is damaged, and its low 8 bits would be a wrong table.
bool ownFileIntact(const QString& path, const TourData& tour) {
    if (tour.StoredTeamCount == tour.TeamCount)
        return true;
    Application::ShowMessage(QStringLiteral("Файл %1 повреждён: в нём записано команд — %2, а "
                                            "таблица вмещает от 0 до 255. Таблица из него не "
                                            "восстановлена.")
                                 .arg(QDir::toNativeSeparators(path))
                                 .arg(tour.StoredTeamCount),
                             kNotRead);
    return false;
}

// Reads the file as Load (Whole) or Continue (TeamsOnly) takes it. A refused file shows its
// message and changes nothing, so the table stays as it was; so does a file cut off early that
// the operator does not want. `ownFile`: the autosave or the recovery file.
bool readTour(const QString& path, TourFormat::ReadPart part, TourData& tour,
              bool ownFile = false) {
    const QString refused =
        TourFormat::ReadOrRefuse(TextFile::ReadAll(path, TourFormat::MaxFileBytes), part, tour);
    if (!refused.isEmpty()) {
        Application::ShowMessage(refused, kNotRead);
        return false;
    }
    if (ownFile && !ownFileIntact(path, tour))
        return false;
    if (!tour.TeamsWithoutSection.empty()) {
        if (!Application::Ask(TourFormat::IncompleteFileText(
                                  TourFormat::TeamsWithoutResults(tour), tour.TeamCount,
                                  QStringLiteral("Загрузить всё равно?")),
                              QStringLiteral("Неполный файл"))) {
            Application::ShowMessage(kReadCancelled, kUserCancelled);
            return false;
        }
    }
    return true;
}

// The whole table from a file that has been read, shown in the hall too.
void putWholeTour(TFrmMain* w, const TourData& tour) {
    w->Document().TakeWholeTour(tour);
    w->PublishStandings(true);
}

} // namespace

void TFrmMain::EmptyTextFile(const QString& path) {
    TextFile::Empty(path);
}

QByteArray TournamentFileBytes(const TFrmMain& window) {
    return TourFormat::Write(TournamentData(window));
}

TourData TournamentData(const TFrmMain& window) {
    return window.Document().ToTourData();
}

void TFrmMain::WriteTournamentFile(const QString& path) {
    // The whole file replaces the old one in one step, so a failure leaves the old one whole.
    TextFile::Replace(path, TournamentFileBytes(*this));
}

bool TFrmMain::LoadTournamentFile(const QString& path) {
    TourData tour;
    if (!readTour(path, TourFormat::ReadPart::Whole, tour))
        return false;
    putWholeTour(this, tour);
    return true;
}

bool TFrmMain::ContinueTournamentFile(const QString& path) {
    TourData tour;
    if (!readTour(path, TourFormat::ReadPart::TeamsOnly, tour))
        return false;
    Document().TakeNextTour(tour);
    PublishStandings(false); // the new tour has no marks to count yet
    return true;
}

void TFrmMain::AutoSaveTournament() {
    WriteTournamentFile(autosavePath());
}

bool TFrmMain::TeamNamesFitFile(TourFormat::NameUse use) {
    // Checked as they would be stored.
    std::vector<QByteArray> names;
    names.reserve(Kernel().TeamCount);
    for (int r = 1; r <= Kernel().TeamCount; ++r)
        names.push_back(CodePage::Encode(Cells().Cell(ScoreSheet::NameCol, r)));
    const auto problems = TourFormat::CheckTeamNames(names, use);
    if (problems.empty())
        return true;
    const QString head =
        use == TourFormat::NameUse::Save
            ? QStringLiteral("Сохранение не произведено: эти названия команд нельзя записать "
                             "в файл турнира.\n")
            : QStringLiteral("Подсчёт не произведён: эти названия команд нельзя записать в файл "
                             "турнира, и автосохранение перепутало бы команды.\n");
    Application::ShowMessage(nameProblemsText(head, problems),
                             QStringLiteral("Неверные названия команд"));
    return false;
}

bool TFrmMain::SaveTable() {
    if (!TeamNamesFitFile(TourFormat::NameUse::Save))
        return false;
    if (SaveDlg->exec() != QDialog::Accepted || SaveDlg->selectedFiles().isEmpty()) {
        Application::ShowMessage(QStringLiteral("Сохранение не произведено"), kUserCancelled);
        return false;
    }
    const QString path = SaveDlg->selectedFiles().constFirst();
    WriteTournamentFile(path);
    TableCovered(true);
    SetLastFile(path);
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
        if (w->OpenDlg->exec() != QDialog::Accepted || w->OpenDlg->selectedFiles().isEmpty()) {
            Application::ShowMessage(kReadCancelled, kUserCancelled);
            return;
        }
        const QString path = w->OpenDlg->selectedFiles().constFirst();
        if (!(w->*read)(path))
            return;
        w->TableCovered(true);
        // A continued tour is a new tour: saving it over the file it came from asks first.
        w->SetLastFile(read == &TFrmMain::LoadTournamentFile ? path : QString());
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

// After a crash or a power cut, the last counted table is in the autosave, and what was typed
// after it in the recovery file: the newer of the two comes back.
void TFrmMain::NRestoreClick() {
    CommitOpenEditor(SGd);
    Application::Run([this] {
        QString path;
        QDateTime newest;
        for (const QString& candidate : {autosavePath(), RecoveryPath()}) {
            const QFileInfo info(candidate);
            // Missing, or emptied by Exit; anything else in its place is refused by the reading.
            if (!info.exists() || (info.isFile() && info.size() == 0))
                continue;
            if (path.isEmpty() || info.lastModified() > newest) {
                path = candidate;
                newest = info.lastModified();
            }
        }
        if (path.isEmpty()) {
            Application::ShowMessage(
                QStringLiteral("Автосохранения нет: таблица ещё не считалась или программа была "
                               "закрыта командой «Выход»."),
                QStringLiteral("Восстановление не произведено"));
            return;
        }
        if (!UnsavedChangesAnswered())
            return;
        TourData tour;
        if (!readTour(path, TourFormat::ReadPart::Whole, tour, true))
            return;
        if (path == RecoveryPath())
            RowsFromRecovery(tour);
        putWholeTour(this, tour);
        // What came back is in no tournament file yet: it stays unsaved work.
        SetLastFile(QString());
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
        TourData tour;
        if (!readTour(info.filePath(), TourFormat::ReadPart::Whole, tour, true))
            return;
        RowsFromRecovery(tour);
        putWholeTour(this, tour);
        Application::ShowMessage(kReadDone, kGoodNews);
    });
}

void TFrmMain::NExitClick() {
    CommitOpenEditor(SGd);
    Application::Run([this] {
        if (!UnsavedChangesAnswered())
            return;
        EmptyTextFile(autosavePath());
        TableCovered(false);
        FinishRecoveryWrites();
        QFile::remove(RecoveryPath());
        QCoreApplication::quit();
    });
}
