// The results table as a score sheet, without any window: its columns and layout, the question
// weights, the teams' sums and the order of places, over the grid's cells and a TProKernel.
#pragma once

#include "ProKernel.h"
#include "Ranking.h"
#include "TourFormat.h"

#include <array>
#include <utility>
#include <vector>

class StringGridModel;

class ScoreSheet {
public:
    // The fixed columns. The question columns follow them, then the in-tour, total and rating
    // columns, whose indices the kernel holds.
    static constexpr int PlaceCol = 0;
    static constexpr int NumberCol = 1;
    static constexpr int NameCol = 2;
    static constexpr int FirstQuestionCol = 3;

    ScoreSheet(StringGridModel& cells, TProKernel& kernel) : cells_(cells), k_(kernel) {}

    StringGridModel& Cells() const { return cells_; }
    TProKernel& Kernel() const { return k_; }

    // Layout. The one place that derives the columns from the counts: a question count the
    // table cannot hold (from a hand-edited file) takes the nearest one it can.
    void SetColumns();
    // New counts with their columns, the grid sized to match; the cells keep their texts.
    void SetCounts(quint8 teams, quint8 questions);
    // Rows added or removed at the end; an added row gets its place number, and a carried
    // total of 0 when it had none.
    void SetTeamCount(quint8 teams);
    // The whole layout for the kernel's counts: SetFrame, then team rows emptied, place
    // numbers, and "0" in the three sum columns.
    void SetUp();
    // The layout without the team rows' texts: arrays at 0, columns, grid size, header row.
    void SetFrame();
    // Columns 1 to the rating column of every team row emptied.
    void ClearTeamRows();
    // Columns 1 to the rating column of every team row, and the totals carried into the tour:
    // what a new layout for the same counts puts back.
    struct TeamRows {
        std::vector<QString> cells; // row by row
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
    // Writes the in-tour count, total and rating of every team row, and keeps them as numbers
    // for the ranking that follows.
    void ComputeSums();
    // The rows in the order of places, moved in one step; carried totals move with their teams.
    void Rank(bool onPoints);
    // The sums of team row `row` as numbers, as the ranking takes them.
    TeamKeys Sums(int row) const;

private:
    qint64 CarriedTotal(int row) const;
    // The sums as numbers: those ComputeSums kept while the cells are as it left them, else
    // read from the cells (text that is no number counts as 0).
    std::vector<TeamKeys> Keys() const;
    bool KeysFresh() const;
    TeamKeys CellSums(int row) const;

    StringGridModel& cells_;
    TProKernel& k_;
    // The answered questions of each team row as bits, from the last ComputeWeights, so that
    // the sums need not read the cells again while they are unchanged.
    using Marks = std::array<quint64, (TourFormat::MaxQuestions + 63) / 64>;
    std::vector<Marks> marks_;
    quint64 marksRevision_ = 0;
    int marksQuestions_ = 0;
    bool marksKept_ = false;
    std::vector<TeamKeys> keys_; // by team row, from row 1
    quint64 keysRevision_ = 0;
    bool keysKept_ = false;
};
