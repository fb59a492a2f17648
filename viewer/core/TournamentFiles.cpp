// The tournament document's life in files: reading and saving, the count and its autosave, the
// recovery file between counts, whether anything is unsaved, and the standings it publishes.
#include "Tournament.h"

#include "CodePage.h"
#include "IniFile.h"
#include "Jury.h"
#include "ProgramFolder.h"
#include "ScoreSheet.h"
#include "Standings.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThreadPool>
#include <QTimer>

namespace {

const QString kNotRead = QStringLiteral("Чтение результатов не произведено");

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

} // namespace

void Tournament::StartFiles() {
    published_ = std::make_unique<Standings>();
    recoveryWriter_ = std::make_unique<QThreadPool>();
    recoveryWriter_->setMaxThreadCount(1);
    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->setObjectName(QStringLiteral("TRecovery"));
    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(RecoveryDelayMs);
    connect(recoveryTimer_, &QTimer::timeout, this, [this] {
        if (IsUncovered())
            WriteRecovery();
    });
    StringGridModel* cells = cells_.get();
    connect(cells, &QAbstractItemModel::dataChanged, this, &Tournament::Touched);
    connect(cells, &StringGridModel::TableRewritten, this, &Tournament::Touched);
    connect(cells, &QAbstractItemModel::layoutChanged, this, &Tournament::Touched);
    connect(cells, &QAbstractItemModel::modelReset, this, &Tournament::Touched);
    // Ending the program without Exit (the window's frame, the system's shutdown): what the
    // timer still waits to write goes to disk first.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            if (recoveryTimer_->isActive()) {
                recoveryTimer_->stop();
                WriteRecovery();
            }
            FinishRecoveryWrites();
        });
    MarkClean();
}

QByteArray Tournament::FileBytes() const {
    return TourFormat::Write(ToTourData());
}

Outcome Tournament::Read(const QString& path, TourFormat::ReadPart part, TournamentQuestions& ask,
                         TourData& tour, bool ownFile) const {
    const QString refused =
        TourFormat::ReadOrRefuse(TextFile::ReadAll(path, TourFormat::MaxFileBytes), part, tour);
    if (!refused.isEmpty())
        return Outcome::Refused(refused, kNotRead);
    // The autosave and the recovery file are written by this program only, with the count it
    // worked with; one that holds another is damaged, and its low 8 bits would be a wrong table.
    if (ownFile && tour.StoredTeamCount != tour.TeamCount)
        return Outcome::Refused(QStringLiteral("Файл %1 повреждён: в нём записано команд — %2, а "
                                               "таблица вмещает от 0 до 255. Таблица из него не "
                                               "восстановлена.")
                                    .arg(QDir::toNativeSeparators(path))
                                    .arg(tour.StoredTeamCount),
                                kNotRead);
    if (!tour.TeamsWithoutSection.empty() &&
        !ask.ReadIncompleteFile(
            TourFormat::IncompleteFileText(TourFormat::TeamsWithoutResults(tour), tour.TeamCount,
                                           QStringLiteral("Загрузить всё равно?"))))
        return Outcome::Declined();
    return {};
}

Outcome Tournament::Load(const QString& path, TournamentQuestions& ask) {
    TourData tour;
    Outcome read = Read(path, TourFormat::ReadPart::Whole, ask, tour, false);
    if (!read.Done())
        return read;
    Recorded([&] {
        TakeWholeTour(tour);
        Publish(true);
    });
    MarkCovered(true);
    SetFilePath(path);
    return {};
}

Outcome Tournament::Continue(const QString& path, TournamentQuestions& ask) {
    TourData tour;
    Outcome read = Read(path, TourFormat::ReadPart::TeamsOnly, ask, tour, false);
    if (!read.Done())
        return read;
    Recorded([&] {
        TakeNextTour(tour);
        source_ = QFileInfo(path).absoluteFilePath(); // the evening's tours, in order
        Publish(false);                               // the new tour has no marks to count yet
    });
    MarkCovered(true);
    // A continued tour is a new tour: saving it over the file it came from asks first.
    SetFilePath(QString());
    return {};
}

Outcome Tournament::Restore(const QString& path, TournamentQuestions& ask) {
    TourData tour;
    Outcome read = Read(path, TourFormat::ReadPart::Whole, ask, tour, true);
    if (!read.Done())
        return read;
    if (path == RecoveryPath())
        RowsFromRecovery(tour);
    Recorded([&] {
        TakeWholeTour(tour);
        Publish(true);
    });
    // What came back is in no tournament file yet: it stays unsaved work.
    SetFilePath(QString());
    return {};
}

void Tournament::Write(const QString& path) const {
    // The whole file replaces the old one in one step, so a failure leaves the old one whole.
    TextFile::Replace(path, FileBytes());
}

void Tournament::Save(const QString& path) {
    Write(path);
    MarkCovered(true);
    SetFilePath(path);
}

QString Tournament::NamesThatDoNotFit(TourFormat::NameUse use) const {
    // Checked as they would be stored.
    std::vector<QByteArray> names;
    names.reserve(kernel_.TeamCount);
    for (int r = 1; r <= kernel_.TeamCount; ++r)
        names.push_back(CodePage::Encode(Team(r).Name));
    const auto problems = TourFormat::CheckTeamNames(names, use);
    if (problems.empty())
        return {};
    // One line per refused row, so the operator knows which cells to fix.
    QString text =
        use == TourFormat::NameUse::Save
            ? QStringLiteral("Сохранение не произведено: эти названия команд нельзя записать "
                             "в файл турнира.\n")
            : QStringLiteral("Подсчёт не произведён: эти названия команд нельзя записать в файл "
                             "турнира, и автосохранение перепутало бы команды.\n");
    constexpr std::size_t shown = 10;
    for (std::size_t i = 0; i < problems.size() && i < shown; ++i)
        text += QStringLiteral("\nСтрока %1: %2.").arg(problems[i].Row).arg(faultText(problems[i]));
    if (problems.size() > shown)
        text += QStringLiteral("\nИ ещё строк: %1.").arg(problems.size() - shown);
    return text;
}

void Tournament::SetRanking(bool ranked, bool onPoints, bool byTotal) {
    ranked_ = ranked;
    onPoints_ = onPoints;
    byTotal_ = byTotal;
    cells_->SetHeaderToolTips({}); // the place column's tooltip told of the rule before
}

Outcome Tournament::CountRefusal() const {
    if (!sheet_->Complete())
        return Outcome::Refused(QStringLiteral("Таблица не заполнена, либо заполнена неверно"),
                                QStringLiteral("Плохая новость"));
    // Names that would lose or mix teams in the autosave are refused before anything changes.
    if (const QString names = NamesThatDoNotFit(TourFormat::NameUse::ReadBack); !names.isEmpty())
        return Outcome::Refused(names, QStringLiteral("Неверные названия команд"));
    return {};
}

void Tournament::CountInside() {
    countNote_.clear();
    sheet_->ComputeWeights();
    sheet_->ComputeSums();
    if (ranked_)
        sheet_->Rank(onPoints_, byTotal_);
    // A shootout whose tie the new sums no longer hold is no result any more.
    std::vector<QStringList> shootouts = Shootouts();
    std::vector<int> unused;
    TakeStandings(*sheet_, onPoints_, false, Rules(), &unused);
    for (auto k = unused.rbegin(); k != unused.rend(); ++k) {
        const auto i = static_cast<std::size_t>(*k);
        countNote_.prepend(QStringLiteral(" Ничья изменилась, результат перестрелки (%1) "
                                          "снят.")
                               .arg(shootouts[i].join(QStringLiteral(", "))));
        shootouts.erase(shootouts.begin() + *k);
    }
    if (!unused.empty())
        KeepShootouts(shootouts);
    countNote_ = countNote_.trimmed();
    countedAt_ = QDateTime::currentDateTime();
    // Published before the autosave, whose failure does not undo the count.
    Publish(true);
}

Outcome Tournament::Count() {
    if (Outcome refused = CountRefusal(); !refused.Done())
        return refused;
    Recorded([&] { CountInside(); });
    Write(AutosavePath());
    MarkCovered(false);
    return {};
}

Outcome Tournament::ChangeAndCount(const std::function<void()>& change) {
    // The jury's changes touch no name: what refuses the count refuses it after them too.
    const Outcome refused = CountRefusal();
    Recorded([&] {
        change();
        if (refused.Done())
            CountInside();
    });
    if (!refused.Done())
        return refused;
    Write(AutosavePath());
    MarkCovered(false);
    return {};
}

void Tournament::Publish(bool withTakes) {
    const quint64 serial = published_->Serial + 1;
    *published_ = TakeStandings(*sheet_, onPoints_, withTakes, Rules());
    published_->Serial = serial;
    published_->Name = name_;
    published_->Complementary = complementary_;
    published_->CountedAt = countedAt_;
    published_->OpenDisputes = OpenDisputes(*cells_);

    // The question headers say what each question did; after Continue there is nothing yet.
    cells_->SetTakes(published_->HasTakes() ? published_->Takes : std::vector<int>(),
                     published_->TeamCount());
    // The place column's header says when the hall's places are not the table's.
    const QString placeTip =
        ranked_ && !byTotal_ ? PlacesByTourTip(sheet_->RowKeys(), onPoints_) : QString();
    cells_->SetHeaderToolTips(placeTip.isEmpty() ? std::vector<QString>() : std::vector{placeTip});
    emit StandingsPublished();
}

void Tournament::SetTieRules(bool byKeys, int prizePlaces) {
    tieByKeys_ = byKeys;
    prizePlaces_ = prizePlaces;
}

TieRules Tournament::Rules() const {
    return {tieByKeys_, prizePlaces_, Shootouts()};
}

namespace {

const QByteArray kShootoutKey = QByteArrayLiteral("Shootout.");

} // namespace

std::vector<QStringList> Tournament::Shootouts() const {
    std::vector<QStringList> out;
    for (const TourExtra& e : extras_) {
        if (!e.Key.startsWith(kShootoutKey))
            continue;
        // A JSON array of names: any text a name holds is kept as it is.
        const QJsonDocument json = QJsonDocument::fromJson(e.Value.toUtf8());
        QStringList names;
        for (const QJsonValue& v : json.array())
            if (v.isString())
                names << v.toString();
        if (names.size() > 1)
            out.push_back(names);
    }
    return out;
}

void Tournament::KeepShootouts(const std::vector<QStringList>& shootouts) {
    std::erase_if(extras_, [](const TourExtra& e) { return e.Key.startsWith(kShootoutKey); });
    int n = 0;
    for (const QStringList& names : shootouts)
        extras_.push_back(
            {kShootoutKey + QByteArray::number(++n),
             QString::fromUtf8(
                 QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact))});
}

Outcome Tournament::SettleShootout(const QStringList& order) {
    QStringList open = FirstOpenShootout(*published_);
    QStringList chosen = order;
    open.sort();
    chosen.sort();
    if (open.isEmpty() || open != chosen)
        return Outcome::Refused(QStringLiteral("Перестрелки между этими командами нет"),
                                QStringLiteral("Перестрелка"));
    std::vector<QStringList> shootouts = Shootouts();
    shootouts.push_back(order);
    const QString value = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(order)).toJson(QJsonDocument::Compact));
    if (value.size() > IniFile::MaxValueLength)
        return Outcome::Refused(QStringLiteral("Названия команд перестрелки не помещаются в файл"),
                                QStringLiteral("Перестрелка"));
    Recorded([&] {
        KeepShootouts(shootouts);
        Publish(published_->HasTakes());
    });
    return {};
}

void Tournament::SetFilePath(const QString& path) {
    filePath_ = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

bool Tournament::IsFile(const QString& path) const {
    if (filePath_.isEmpty())
        return false;
    return QFileInfo::exists(path) && TextFile::SameFile(path, filePath_);
}

bool Tournament::HoldsAnything() const {
    return sheet_->HoldsAnything();
}

bool Tournament::IsModified() const {
    return cells_->Revision() != savedRevision_ && HoldsAnything();
}

bool Tournament::IsUncovered() const {
    return cells_->Revision() != coveredRevision_;
}

void Tournament::MarkCovered(bool saved) {
    coveredRevision_ = cells_->Revision();
    if (saved)
        savedRevision_ = coveredRevision_;
    recoveryTimer_->stop();
    RemoveRecovery();
}

void Tournament::MarkClean() {
    savedRevision_ = coveredRevision_ = cells_->Revision();
}

void Tournament::Touched() {
    if (IsUncovered() && !recoveryTimer_->isActive())
        recoveryTimer_->start();
}

QString Tournament::AutosavePath() {
    return ExeDir() + QStringLiteral("Temp.tmp");
}

QString Tournament::RecoveryPath() {
    return ExeDir() + QStringLiteral("Recovery.tmp");
}

// After a crash or a power cut, the last counted table is in the autosave, and what was typed
// after it in the recovery file: the newer of the two comes back.
QString Tournament::NewestRestorable() {
    QString path;
    QDateTime newest;
    for (const QString& candidate : {AutosavePath(), RecoveryPath()}) {
        const QFileInfo info(candidate);
        // Missing, or emptied by Exit; anything else in its place is refused by the reading.
        if (!info.exists() || (info.isFile() && info.size() == 0))
            continue;
        if (path.isEmpty() || info.lastModified() > newest) {
            path = candidate;
            newest = info.lastModified();
        }
    }
    return path;
}

void Tournament::WriteRecovery() {
    if (!HoldsAnything()) {
        RemoveRecovery();
        return;
    }
    // Only the cells are taken here; the bytes are made and written on the writer's thread.
    recoveryWriter_->start([tour = ToTourData()]() mutable {
        try {
            RowsForRecovery(tour);
            TextFile::Replace(RecoveryPath(), TourFormat::Write(tour));
        } catch (...) {
            // A folder that cannot be written loses the recovery file only; the table, Save
            // and the autosave report their own failures.
        }
    });
}

void Tournament::RemoveRecovery() {
    // Through the writer, so that a write still under way cannot put the file back.
    recoveryWriter_->start([] { QFile::remove(RecoveryPath()); });
}

void Tournament::FinishRecoveryWrites() {
    recoveryWriter_->waitForDone();
}

void Tournament::LeaveNoFiles() {
    TextFile::Empty(AutosavePath());
    MarkCovered(false);
    FinishRecoveryWrites();
    QFile::remove(RecoveryPath());
}
