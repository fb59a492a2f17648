// The ranking as first designed: three stable exchange sorts of whole team rows, one per key.
// Kept only as the reference the one-step ranking is checked against.
#pragma once

#include "ProKernel.h"
#include "ScoreSheet.h"
#include "StringGridModel.h"

#include <utility>
#include <vector>

// Columns 1 to the rating column of two team rows, and their carried totals, exchanged.
inline void SwapTeamRows(StringGridModel& cells, TProKernel& k, int a, int b) {
    cells.BeginUpdate();
    for (int c = ScoreSheet::NumberCol; c <= k.RatingCol; ++c) {
        const QString kept = cells.Cell(c, a);
        cells.SetCell(c, a, cells.Cell(c, b));
        cells.SetCell(c, b, kept);
    }
    cells.EndUpdate();
    if (k.CarriedTotals.size() < std::size_t(k.TeamCount))
        k.CarriedTotals.resize(std::size_t(k.TeamCount), 0);
    std::swap(k.CarriedTotals[std::size_t(a - 1)], k.CarriedTotals[std::size_t(b - 1)]);
}

// Team rows sorted on one column's numbers, larger first; equal values never exchanged.
inline void SortByColumn(StringGridModel& cells, TProKernel& k, int col) {
    auto number = [&](int r) {
        bool ok = false;
        const qint64 v = cells.Cell(col, r).toLongLong(&ok);
        return ok ? v : 0;
    };
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (int r = 1; r < k.TeamCount; ++r)
            if (number(r) < number(r + 1)) {
                SwapTeamRows(cells, k, r, r + 1);
                exchanged = true;
            }
    }
}
