// The tournament document: files in and out of the table without a window.
#include "Tournament.h"

#include "Jury.h"
#include "ScoreSheet.h"
#include "Standings.h"

#include "HistoryStep.h"

#include <QThreadPool>
#include <QUndoStack>

// A whole-table change of the document. It keeps the other state only, the one before it while
// it is done: undo and redo each exchange that with the document's.
class Tournament::WholeStep : public HistoryStep {
public:
    WholeStep(Tournament* doc, State other, bool done, qint64 bytes)
        : doc_(doc), other_(std::move(other)), done_(done), bytes_(bytes) {}
    WholeStep(Tournament* doc, State other, bool done) : WholeStep(doc, std::move(other), done, 0) {
        bytes_ = BytesOf(other_);
    }
    qint64 Bytes() const override { return bytes_; }
    HistoryStep* Renewed() override { return new WholeStep(doc_, std::move(other_), true, bytes_); }
    void undo() override { Exchange(); }
    void redo() override {
        if (done_)
            done_ = false; // pushed after it was done
        else
            Exchange();
    }

private:
    void Exchange() {
        State now = doc_->TakeState();
        doc_->PutState(other_);
        other_ = std::move(now);
        bytes_ = BytesOf(other_);
    }
    // As if nothing were shared with the table or another step: a text's block is its
    // characters, its header and the allocator's share.
    static qint64 BytesOf(const State& state) {
        constexpr qint64 block = 40;
        const auto text = [](const QString& t) { return t.isEmpty() ? 0 : 2 * t.size() + block; };
        const TeamTable::Contents& c = state.Cells;
        qint64 bytes = qint64(sizeof(State)) +
                       qint64((c.Head.size() + c.Places.size()) * sizeof(QString)) +
                       qint64(c.Teams.size() * sizeof(TeamRecord));
        for (const QString& t : c.Head)
            bytes += text(t);
        for (const QString& t : c.Places)
            bytes += text(t);
        for (const TeamRecord& t : c.Teams) {
            bytes += text(t.Number) + text(t.Name) + text(t.InTour()) + text(t.Total()) +
                     text(t.Rating());
            if (t.HasMarkTexts())
                for (int q = 0; q < TeamRecord::MaxMarks; ++q)
                    bytes += qint64(sizeof(QString)) + text(t.Mark(q));
        }
        return bytes;
    }
    Tournament* doc_;
    State other_;
    bool done_;
    qint64 bytes_ = 0;
};

Tournament::Tournament(QObject* parent)
    : QObject(parent), cells_(std::make_unique<TeamTable>()),
      sheet_(std::make_unique<ScoreSheet>(*cells_, kernel_)), history_(History::NewHistory(this)) {
    StartFiles();
    // Undo and redo of a dispute reach the hall's line of open disputes too.
    connect(history_, &QUndoStack::indexChanged, this, [this] { FollowOpenDisputes(); });
}

Tournament::State Tournament::TakeState() const {
    return {cells_->Take(), kernel_, name_, complementary_, link_, extras_, source_};
}

void Tournament::PutState(const State& state) {
    const bool shootouts = state.Extras != extras_;
    cells_->SetRecording(true);
    cells_->BeginUpdate();
    kernel_ = state.Kernel;
    extras_ = state.Extras;
    source_ = state.Source;
    cells_->Put(state.Cells);
    cells_->EndUpdate();
    cells_->SetRecording(false);
    emit LaidOut();
    SetHeadings(state.Name, state.Complementary, state.Link);
    // A shootout's result undone or redone shows on the hall at once.
    if (shootouts && published_->Serial != 0)
        Publish(published_->HasTakes());
}

void Tournament::Recorded(const std::function<void()>& change) {
    State before = TakeState();
    cells_->SetRecording(true);
    change();
    cells_->SetRecording(false);
    History::Push(*history_, new WholeStep(this, std::move(before), true));
}

Tournament::~Tournament() = default;

void Tournament::SetHeadings(const QString& name, const QString& complementary,
                             const QString& link) {
    name_ = name;
    complementary_ = complementary;
    link_ = link;
    emit HeadingsChanged();
}

void Tournament::LayOut() {
    cells_->BeginUpdate();
    sheet_->SetUp();
    cells_->SetTakes({}, 0); // they tell of the questions of the last count
    cells_->EndUpdate();
    // Views hear of the new layout once the cells are whole.
    emit LaidOut();
}

void Tournament::TakeWholeTour(const TourData& tour) {
    SetHeadings(tour.Name, tour.Complementary, tour.Link);
    kernel_.TeamCount = tour.TeamCount;
    kernel_.QuestionCount = tour.QuestionCount;
    extras_ = tour.Extras;
    const TourJury::Marks jury = TourJury::Take(extras_);
    source_ = jury.Source;
    cells_->BeginUpdate();
    sheet_->SetFrame();
    for (int r = 1; r <= kernel_.TeamCount; ++r)
        cells_->SetCell(ScoreSheet::PlaceCol, r, QString::number(r));
    // Each team written once, whole, from the file.
    cells_->RewriteTeams(1, kernel_.TeamCount, [&](int r, TeamRecord& team) {
        const TourTeam& t = tour.Teams[static_cast<std::size_t>(r - 1)];
        team.Number = t.Number;
        team.Name = t.Name;
        team.SetTaken(t.Marks);
        team.SetInTour(t.Amount);
        team.SetTotal(t.AllAmount);
        team.SetRating(t.Rating);
        kernel_.CarriedTotals[static_cast<std::size_t>(r - 1)] = t.CarriedIntoStoredTour;
    });
    PutJuryMarks(*cells_, jury);
    cells_->SetTakes({}, 0);
    cells_->EndUpdate();
    emit LaidOut();
}

void Tournament::TakeNextTour(const TourData& tour) {
    SetHeadings(tour.Name, tour.Complementary, tour.Link);
    extras_.clear(); // they belong to the tour the file holds
    source_.clear();
    cells_->SetJury({}, {});
    cells_->BeginUpdate();
    sheet_->SetTeamCount(tour.TeamCount); // added rows get their place numbers
    const QString zero = QStringLiteral("0");
    cells_->RewriteTeams(1, kernel_.TeamCount, [&](int r, TeamRecord& team) {
        const TourTeam& t = tour.Teams[static_cast<std::size_t>(r - 1)];
        // The place stays; the new tour has no marks yet, in added rows too, so its count and
        // rating are 0, and the total stays. A save before the next count then stores the
        // total with an in-tour count of 0, and Load carries the whole total on.
        team.Number = t.Number;
        team.Name = t.Name;
        team.ClearMarks();
        team.SetInTour(zero);
        team.SetTotal(t.AllAmount);
        team.SetRating(zero);
        kernel_.CarriedTotals[static_cast<std::size_t>(r - 1)] = t.CarriedIntoNextTour;
    });
    cells_->EndUpdate();
}

qint32 Tournament::CarriedTotal(int row) const {
    const auto i = static_cast<std::size_t>(row - 1);
    return row >= 1 && i < kernel_.CarriedTotals.size() ? kernel_.CarriedTotals[i] : 0;
}

TourData Tournament::ToTourData() const {
    const TProKernel& k = kernel_;
    TourData tour;
    tour.Name = name_;
    tour.Complementary = complementary_;
    tour.Link = link_;
    tour.TeamCount = k.TeamCount;
    tour.QuestionCount = k.QuestionCount;
    tour.Extras = extras_;
    TourJury::Marks jury = JuryMarks(*cells_);
    jury.Source = source_;
    TourJury::Put(jury, tour.Extras);
    tour.Teams.resize(k.TeamCount);
    for (int r = 1; r <= k.TeamCount; ++r) {
        const TeamRecord& team = Team(r);
        TourTeam& t = tour.Teams[static_cast<std::size_t>(r - 1)];
        t.Name = team.Name;
        t.Number = team.Number;
        t.Amount = team.InTour();
        t.AllAmount = team.Total();
        t.Rating = team.Rating();
        t.Marks = TourMarks::FromWords(team.Taken(), k.QuestionCount);
    }
    return tour;
}

void RowsForRecovery(TourData& tour) {
    std::vector<QString> names;
    names.reserve(tour.Teams.size());
    for (const TourTeam& t : tour.Teams)
        names.push_back(t.Name);
    // A name that starts like the prefix gets one too, so that taking it off is never a guess.
    std::vector<bool> marked(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        marked[i] = names[i].startsWith(u'\1');
    for (const TourFormat::NameProblem& p :
         TourFormat::CheckTeamNames(names, TourFormat::NameUse::ReadBack)) {
        using F = TourFormat::NameFault;
        // A quoted name would lose its quotes, and could head the program's own section.
        if (p.Fault == F::Empty || p.Fault == F::Duplicate || p.Fault == F::Reserved ||
            p.Fault == F::Quoted)
            marked[std::size_t(p.Row - 1)] = true;
    }
    for (std::size_t i = 0; i < marked.size(); ++i)
        if (marked[i])
            tour.Teams[i].Name = QStringLiteral("\1%1\1").arg(i + 1) + tour.Teams[i].Name;
}

void RowsFromRecovery(TourData& tour) {
    for (TourTeam& t : tour.Teams) {
        if (!t.Name.startsWith(u'\1'))
            continue;
        const qsizetype end = t.Name.indexOf(u'\1', 1);
        if (end > 1)
            t.Name.remove(0, end + 1);
    }
}
