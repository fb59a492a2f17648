// The tournament the viewer holds: its headings, its counts and columns, the teams' cells and
// the scoring over them, the file it is kept in and whether it changed since, the autosave and
// the recovery file, and the standings it last published. Its operations need no window: what
// they need to ask goes through TournamentQuestions, and what went wrong comes back as text.
#pragma once

#include "ProKernel.h"
#include "Ranking.h"
#include "Standings.h"
#include "TeamTable.h"
#include "TourFormat.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QThreadPool;
class QTimer;
class QUndoStack;
class ScoreSheet;
struct Standings;

// What the document must ask the operator before it goes on; the window answers with its boxes.
class TournamentQuestions {
public:
    virtual ~TournamentQuestions() = default;
    // The file stops before the results of some teams, which `text` names: read it anyway?
    virtual bool ReadIncompleteFile(const QString& text) = 0;
    // A change on an earlier tour rewrites the files `text` names: go on?
    virtual bool RewriteFiles(const QString& text) {
        Q_UNUSED(text);
        return true;
    }
};

// How an operation on the document ended. Refused: `Text` says why, and nothing changed.
// Declined: the operator answered no to a question, and nothing changed.
struct Outcome {
    enum class Status { Done, Refused, Declined };
    Status State = Status::Done;
    QString Text;
    QString Caption;
    bool Done() const { return State == Status::Done; }
    static Outcome Refused(QString text, QString caption) {
        return {Status::Refused, std::move(text), std::move(caption)};
    }
    static Outcome Declined() { return {Status::Declined, {}, {}}; }
};

class Tournament : public QObject {
    Q_OBJECT
public:
    explicit Tournament(QObject* parent = nullptr);
    ~Tournament() override;

    // The teams, and the table over them, row 0 the header and column 0 the places: what a grid
    // shows as its model, so that typing, paste, Delete, undo and redo change the document
    // itself. A grid that shows them must go before the document does.
    TeamTable& Cells() const { return *cells_; }
    int TeamCount() const { return kernel_.TeamCount; }
    // Team row `row`, from 1, and the total it carried into the tour.
    const TeamRecord& Team(int row) const { return cells_->Team(row); }
    qint32 CarriedTotal(int row) const;
    TProKernel& Kernel() { return kernel_; }
    const TProKernel& Kernel() const { return kernel_; }
    ScoreSheet& Sheet() const { return *sheet_; }

    // The tournament name, the extra information line and the link line.
    const QString& Name() const { return name_; }
    const QString& Complementary() const { return complementary_; }
    const QString& Link() const { return link_; }
    void SetHeadings(const QString& name, const QString& complementary, const QString& link);

    // The whole layout for the kernel's counts (ScoreSheet::SetUp), announced by LaidOut.
    void LayOut();

    // A file read whole (Load, Restore): headings, counts, every team with its number, name,
    // sums as stored and an "X" for each answered question, and the totals each team carried
    // into that tour, so that counting again gives the stored totals back.
    void TakeWholeTour(const TourData& tour);
    // A file read as the start of the next tour (Continue): headings and team count from the
    // file; each team's number, name and total, no marks, in-tour count and rating "0", and
    // the stored total carried into the new tour. The question count stays.
    void TakeNextTour(const TourData& tour);
    // Everything a tournament file stores of it.
    TourData ToTourData() const;
    // The bytes a tournament file holds for it.
    QByteArray FileBytes() const;

    // The edit history: typing, paste and Delete in a view, which pushes its own steps, and the
    // document's whole-table changes: Load, Continue, Restore, the count and new settings.
    QUndoStack& History() const { return *history_; }
    // Runs `change`, a whole-table change, as one step of the history: undone, it puts the
    // cells, counts and headings back as they were before it.
    void Recorded(const std::function<void()>& change);

    // Files. Load and Continue read a tournament file (Continue: as the start of the next tour);
    // Restore reads the autosave or the recovery file back. A file refused, or a cut-off file
    // the operator does not want, changes nothing. Load makes the file the document's own;
    // after Continue and Restore the document is in no file yet.
    Outcome Load(const QString& path, TournamentQuestions& ask);
    Outcome Continue(const QString& path, TournamentQuestions& ask);
    Outcome Restore(const QString& path, TournamentQuestions& ask);
    // Replaces the file at `path` in one step; an I/O error leaves the old one whole. Save then
    // makes it the document's own file; Write only writes (the autosave, a test's fixture).
    void Save(const QString& path);
    void Write(const QString& path) const;
    // Names the file cannot hold for `use`, one line per row, under `head`; empty when all fit.
    QString NamesThatDoNotFit(TourFormat::NameUse use) const;

    // How the count orders the rows: by places at all, and in-tour count before rating or the
    // reverse (the settings' VisualSorted and SortedOnPoints), by the total first or not
    // (PlacesByTotal).
    void SetRanking(bool ranked, bool onPoints, bool byTotal = false);
    // Ties on the total: broken by the ranking's keys or not, and the prize places, a tie across
    // the last of which is settled by a shootout (the settings' TieBreak and PrizePlaces).
    void SetTieRules(bool byKeys, int prizePlaces);
    // The shootouts decided, kept in the file's own keys "Shootout.1", ...: each the tied teams'
    // names in the order of their places.
    std::vector<QStringList> Shootouts() const;
    // Fixes `order`, the teams of an open shootout, as its result: one step of the history, and
    // the standings published again. Refused when the teams are no open shootout's.
    Outcome SettleShootout(const QStringList& order);
    // What the last count said beyond its sums: the shootouts it dropped because their tie
    // changed; empty when none.
    const QString& CountNote() const { return countNote_; }

    // The count: the question weights, the teams' sums, the places, the standings published,
    // and the autosave written (an I/O error from it is thrown after the rest is done).
    Outcome Count();
    // The standings the hall screen shows: the table as it stood at the last count, Load,
    // Continue or Restore. `withTakes` is false where the tour has no marks yet (Continue).
    void Publish(bool withTakes);
    const Standings& Published() const { return *published_; }

    // The file last saved or loaded, which Save replaces without asking; empty for none.
    const QString& FilePath() const { return filePath_; }
    void SetFilePath(const QString& path);
    bool IsFile(const QString& path) const;
    // True when a team row holds any text but the "0" of an empty layout, or a total is carried.
    bool HoldsAnything() const;
    // Changed since it was last saved or read from a tournament file, and holding anything.
    bool IsModified() const;
    // Changed since it was last in a file: saved, read, counted, or written to the recovery file.
    bool IsUncovered() const;
    // The document is in a file now (a count's autosave, a save, a read): nothing needs
    // recovering, and when `saved` nothing needs asking before it is dropped either.
    void MarkCovered(bool saved);
    // What it holds now is nothing to keep or recover (the empty layout at start); a recovery
    // file left by an earlier run stays to be offered.
    void MarkClean();

    // Beside the executable: the autosave of the last count, and the table between counts.
    static QString AutosavePath();
    static QString RecoveryPath();
    // The newer of the two that holds anything; empty when neither does.
    static QString NewestRestorable();
    // Writes the recovery file on a thread of its own from the table as it stands (removes it
    // for an empty table), so that typing never waits for the disk; writes land in order.
    void WriteRecovery();
    void RemoveRecovery();
    void FinishRecoveryWrites();
    // Exit: the autosave emptied, the recovery file gone.
    void LeaveNoFiles();
    // Starts a recovery write a moment after the table changed (RecoveryDelayMs).
    QTimer* RecoveryTimer() const { return recoveryTimer_; }
    static constexpr int RecoveryDelayMs = 1000;

    // The jury. Each change is one step of the history. A dispute marks a cell without
    // changing its text (an empty text removes it); a ruling on a wording of a question puts
    // "1" into the cells of every team that gave it (accepted) or empties them (declined); a
    // removed question leaves every sum and weight. Rulings and removals count the table at
    // once, as Count does, with its autosave; where the table cannot be counted the change
    // stands and the outcome says why it was not counted.
    void SetDispute(int row, int q, const QString& text);
    Outcome Rule(int q, const QString& key, TourJury::Verdict verdict);
    void SetJuryComment(int q, const QString& key, const QString& comment);
    Outcome RemoveQuestion(int q, bool removed);
    // The tour file this tour was continued from (absolute), or empty.
    const QString& Source() const { return source_; }

    // The evening's tour files before this tour, the first tour first, as the links of Continue
    // lead back; a file that cannot be read, or a link in a circle, ends the chain.
    std::vector<QString> EarlierTours() const;
    // A ruling (RuleCells) or a removal (SetRemoved) on the earlier tour in file `path`: that
    // file and each later one of the chain counted again, each later tour taking the totals
    // the one before it now leaves, then the table on screen, with its autosave. The history
    // is cleared then: undone, it would bring back totals the files no longer carry. The files to
    // change are named to `ask` first, and each is replaced whole; when one write fails the outcome
    // names the files changed and those not, and the same change made again puts the evening right.
    Outcome ChangeEarlierTour(const QString& path, const std::function<void(Tournament&)>& change,
                              TournamentQuestions& ask);
    // The cells' part of a ruling, without the count.
    void RuleCells(int q, const QString& key, TourJury::Verdict verdict);
    void SetRemovedCells(int q, bool removed);

signals:
    void HeadingsChanged();
    // The table was laid out afresh for new counts: views fit their fonts and columns to it.
    void LaidOut();
    // New standings were published.
    void StandingsPublished();

private:
    // What a whole-table step puts back.
    struct State {
        TeamTable::Contents Cells;
        TProKernel Kernel;
        QString Name, Complementary, Link;
        std::vector<TourExtra> Extras;
        QString Source;
    };
    class WholeStep;
    State TakeState() const;
    void PutState(const State& state);
    void StartFiles();
    // Why the table cannot be counted now; Done when it can.
    Outcome CountRefusal() const;
    // Weights, sums, places and standings, inside a recorded change.
    void CountInside();
    // `change` and the count as one step, then the autosave.
    Outcome ChangeAndCount(const std::function<void()>& change);
    // The published standings say how many disputes are open, as the table now has them.
    void FollowOpenDisputes();
    void Touched();
    Outcome Read(const QString& path, TourFormat::ReadPart part, TournamentQuestions& ask,
                 TourData& tour, bool ownFile) const;

    std::unique_ptr<TeamTable> cells_;
    TProKernel kernel_;
    std::unique_ptr<ScoreSheet> sheet_;
    QString name_;
    QString complementary_;
    QString link_;
    // The file's own keys, kept as read and written back with the tour.
    std::vector<TourExtra> extras_;
    QString source_;              // the tour file this tour was continued from
    QString filePath_;            // canonical
    quint64 savedRevision_ = 0;   // the cells' revision when last saved or read from a file
    quint64 coveredRevision_ = 0; // ... or counted, or written to the recovery file
    std::unique_ptr<Standings> published_;
    std::unique_ptr<QThreadPool> recoveryWriter_; // one thread
    QTimer* recoveryTimer_;
    QUndoStack* history_;
    bool ranked_ = true;
    bool onPoints_ = true;
    bool byTotal_ = false;
    QDateTime countedAt_; // the last count of this run, which the results are dated by
    bool tieByKeys_ = true;
    int prizePlaces_ = 3;
    QString countNote_;
    TieRules Rules() const;
    void KeepShootouts(const std::vector<QStringList>& shootouts);
};

// The recovery file keeps every row apart, also rows that the format would merge into one
// section: a row without a name, one whose name repeats an earlier row's, one named like a
// section of the format. Such a row is written under its name with "\1<row>\1" in front,
// which RowsFromRecovery takes off again.
void RowsForRecovery(TourData& tour);
void RowsFromRecovery(TourData& tour);
