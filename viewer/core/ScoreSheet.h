// The results table as a score sheet, without any window: its columns and layout, the question
// weights, the teams' sums and the order of places, over the team records and a TProKernel.
#pragma once

#include "ProKernel.h"
#include "Ranking.h"
#include "TeamTable.h"
#include "TourFormat.h"

#include <array>
#include <utility>
#include <vector>

class ScoreSheet {
public:
    // The fixed columns. The question columns follow them, then the in-tour, total and rating
    // columns, whose indices the kernel holds.
    static constexpr int PlaceCol = TeamTable::PlaceCol;
    static constexpr int NumberCol = TeamTable::NumberCol;
    static constexpr int NameCol = TeamTable::NameCol;
    static constexpr int FirstQuestionCol = TeamTable::FirstQuestionCol;

    ScoreSheet(TeamTable& cells, TProKernel& kernel) : cells_(cells), k_(kernel) {}

    TeamTable& Cells() const { return cells_; }
    TProKernel& Kernel() const { return k_; }

    // Layout. The one place that derives the columns from the counts: a question count the
    // table cannot hold (from a hand-edited file) takes the nearest one it can.
    void SetColumns();
    // New counts with their columns, the table shaped to match; the teams keep their records.
    void SetCounts(quint8 teams, quint8 questions);
    // Rows added or removed at the end; an added row gets its place number, and a carried
    // total of 0 when it had none.
    void SetTeamCount(quint8 teams);
    // The whole layout for the kernel's counts: SetFrame, then team rows emptied, place
    // numbers, and "0" in the three sum columns.
    void SetUp();
    // The layout without the team rows' texts: arrays at 0, columns, table shape, header row.
    void SetFrame();
    // Every team row emptied but for its place.
    void ClearTeamRows();
    // The teams and the totals they carried into the tour: what a new layout for the same
    // counts puts back.
    struct TeamRows {
        std::vector<TeamRecord> teams; // row by row
        std::vector<qint32> carried;
    };
    TeamRows TakeTeamRows() const;
    void PutTeamRows(const TeamRows& rows);
    // True when a team row holds any text but the "0" of an empty layout, or a total is carried.
    bool HoldsAnything() const;

    // Scoring and ranking.
    // Every team row has a name.
    bool Complete() const;
    void ComputeWeights();
    // Writes the in-tour count, total and rating of every team row.
    void ComputeSums();
    // The rows in the order of places (RankOrder), moved in one step; carried totals move with
    // their teams.
    void Rank(bool onPoints, bool byTotal = false);
    // The sums of every team row as numbers, row 1 first.
    std::vector<TeamKeys> RowKeys() const;
    // The sums of team row `row` as numbers, as the ranking takes them.
    TeamKeys Sums(int row) const { return cells_.Team(row).Sums(); }

private:
    qint64 CarriedTotal(int row) const;

    TeamTable& cells_;
    TProKernel& k_;
};
