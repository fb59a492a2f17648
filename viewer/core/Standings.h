// The standings as the audience sees them: a snapshot of the results table, taken when the
// table is published (after a count, Load, Continue or Restore), with the places that tied
// teams share. No window: the hall screen shows it, the tests and the benchmarks build it.
#pragma once

#include "ProKernel.h"
#include "TeamTable.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class ScoreSheet;

// A team's part in a shootout: none, in a tie across the last prize place still to be settled,
// or placed by a shootout's result.
enum class ShootoutMark { None, Open, Settled };

struct StandingsTeam {
    QString Number;
    QString Name;
    qint64 InTour = 0;
    qint64 Total = 0;
    qint64 Rating = 0;
    // One '1' or '0' per question of the tour, as counted; empty without takes.
    QString Marks;
    // The places the team shares with the teams equal to it on every key: From == To when
    // it holds its place alone.
    int PlaceFrom = 0;
    int PlaceTo = 0;
    // The total carried into the tour, and the questions taken, for the results.
    qint64 Carried = 0;
    TeamRecord::MarkBits Taken{};
    int Row = 0; // the team's row in the table
    ShootoutMark Shootout = ShootoutMark::None;
};

// What settles a tie on the total: the ranking's two keys (ByKeys) or nothing, the teams then
// sharing the place; the prize places, a tie across the last of which is a shootout; and the
// shootouts decided, each the tied teams' names in the order of their places.
struct TieRules {
    bool ByKeys = true;
    int PrizePlaces = 3;
    std::vector<QStringList> Shootouts;
};

struct Standings {
    QString Name;          // the tournament name (Label1)
    QString Complementary; // the extra information line (Label2)
    // The table's ranking order at publication: in-tour count before rating, or the reverse.
    bool OnPoints = true;
    // In the order of places once PlaceTeams has run.
    std::vector<StandingsTeam> Teams;
    // Per question of the tour: its number as the header row shows it, and how many teams
    // took it. Empty when the tour has no marks yet to count (after Continue).
    QStringList QuestionNumbers;
    std::vector<int> Takes;
    // When the table was last counted; null when it has not been in this run.
    QDateTime CountedAt;
    // Disputed answers (groups of one question and wording) the jury has not ruled on yet.
    int OpenDisputes = 0;
    // Counts from publication to publication, so that a view can tell a new snapshot.
    quint64 Serial = 0;

    int TeamCount() const { return static_cast<int>(Teams.size()); }
    bool HasTakes() const { return !Takes.empty(); }
};

// Orders the teams by total, larger first, ties broken by the ranking's two keys in the
// ranking's order (in-tour count, then rating, when onPoints; else the reverse); teams equal
// on all three keep their order and share the places they span.
// With `rules`: a tie on the total alone when !ByKeys; a tie that crosses the last prize place
// marked Open, or Settled and placed in the order of the shootout whose teams are exactly its
// own. `unused`, when given, receives the shootouts that matched no such tie.
void PlaceTeams(std::vector<StandingsTeam>& teams, bool onPoints, const TieRules& rules = {},
                std::vector<int>* unused = nullptr);

// The teams of the first open shootout, in table order; empty when there is none.
QStringList FirstOpenShootout(const Standings& standings);

// "3" for a place held alone, "3–5" (an en dash) for places shared.
QString PlaceText(const StandingsTeam& team);

// The table as it stands, ordered and placed. `withTakes` counts the answers of each question
// from the marks; without it the snapshot has none.
Standings TakeStandings(const ScoreSheet& sheet, bool onPoints, bool withTakes,
                        const TieRules& rules = {}, std::vector<int>* unused = nullptr);

// The share of teams that took a question, in whole percent, halves rounded up; a share
// above 0 and below all never reads as 0% or 100%.
int TakesPercent(int took, int teams);
// "Взяли N из M (P%), вес W": W, the question's weight, is the number of teams that missed it.
QString TakesText(int took, int teams);
