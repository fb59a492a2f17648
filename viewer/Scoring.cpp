// TFrmMain: the compute command, scoring and ranking.
#include "Unit1.h"

#include "Application.h"
#include "GridEditing.h"
#include "Ranking.h"
#include "StringGridModel.h"
#include "TourFormat.h"

namespace {

// Sum cells hold integers once computed; anything else ranks as 0.
qint64 cellNumber(const QString& text) {
    // The text must be a whole decimal number: "12" gives 12, while an empty cell, "3.5" or "abc"
    // leaves ok false and gives 0.
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? v : 0;
}

qint64 carriedTotal(int row) {
    // Row 0 wraps to a huge unsigned index, so the size test also covers it. A row past the end of
    // the array counts as nothing carried.
    const auto i = static_cast<std::size_t>(row - 1);
    return i < ProKernel.CarriedTotals.size() ? ProKernel.CarriedTotals[i] : 0;
}

} // namespace

void TFrmMain::Image1Click() {
    // Text still in an open cell editor has to reach the grid first, since the checks and sums
    // below read the cells.
    CommitOpenEditor(SGd);
    Application::Run([this] {
        if (!TableComplete()) {
            Application::ShowMessage(QStringLiteral("Таблица не заполнена, либо заполнена неверно"),
                                     QStringLiteral("Плохая новость"));
            return;
        }
        // Names that would lose or mix teams in the autosave are refused before anything changes.
        if (!TeamNamesFitFile(TourFormat::NameUse::ReadBack))
            return;
        // The order matters: the ratings add up the question weights, and the ranking reads the
        // sums back from the cells.
        ComputeQuestionWeights();
        ComputeTeamSums();
        if (VisualSorted)
            RankTeams(SortedOnPoints);
        AutoSaveTournament();
    });
}

bool TFrmMain::TableComplete() const {
    const StringGridModel& cells = Cells();
    // Only the name column is tested, because an empty question cell is a valid state meaning no
    // answer. With no team rows the result is true.
    for (int r = 1; r <= ProKernel.TeamCount; ++r)
        if (cells.Cell(2, r).isEmpty())
            return false;
    return true;
}

void TFrmMain::ComputeQuestionWeights() {
    TProKernel& k = ProKernel;
    const StringGridModel& cells = Cells();
    k.QuestionWeights.resize(k.QuestionCount);
    for (int c = 3; c <= k.QuestionCount + 2; ++c) {
        // A question weighs as much as the number of teams that missed it. With 10 teams and 3
        // filled cells, the weight is 7.
        quint8 missed = k.TeamCount;
        for (int r = 1; r <= k.TeamCount; ++r)
            if (!cells.Cell(c, r).isEmpty())
                --missed;
        k.QuestionWeights[static_cast<std::size_t>(c - 3)] = missed;
    }
}

void TFrmMain::ComputeTeamSums() {
    const TProKernel& k = ProKernel;
    StringGridModel& cells = Cells();
    cells.BeginUpdate();
    for (int r = 1; r <= k.TeamCount; ++r) {
        // Example: answers to questions weighing 7 and 2, with 5 carried in, give rating 9,
        // in-tour count 2 and total 7.
        qint32 rating = 0;
        int inTour = 0;
        for (int c = 3; c <= k.QuestionCount + 2; ++c) {
            if (cells.Cell(c, r).isEmpty())
                continue;
            const auto q = static_cast<std::size_t>(c - 3);
            rating += q < k.QuestionWeights.size() ? k.QuestionWeights[q] : 0;
            ++inTour;
        }
        cells.SetCell(k.RatingCol, r, QString::number(rating));
        cells.SetCell(k.InTourCol, r, QString::number(inTour));
        cells.SetCell(k.TotalCol, r, QString::number(carriedTotal(r) + inTour));
    }
    cells.EndUpdate();
}

void TFrmMain::RankTeams(bool sortedOnPoints) {
    // The same order as sorting by total, then by the second key, then by the first, each
    // sort stable; computed once and applied to the rows in one step.
    TProKernel& k = ProKernel;
    const StringGridModel& cells = Cells();
    std::vector<TeamKeys> keys(k.TeamCount);
    for (int r = 1; r <= k.TeamCount; ++r) {
        TeamKeys& t = keys[static_cast<std::size_t>(r - 1)];
        t.InTour = cellNumber(cells.Cell(k.InTourCol, r));
        t.Rating = cellNumber(cells.Cell(k.RatingCol, r));
        t.Total = cellNumber(cells.Cell(k.TotalCol, r));
    }
    // Each entry of the order is a zero-based index of the team's present row, hence the + 1
    // below. An order of 2, 0, 1 gives rows 3, 1, 2.
    const std::vector<int> order = RankOrder(keys, sortedOnPoints);
    std::vector<int> rows(order.size());
    std::vector<qint32> carried(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        rows[i] = order[i] + 1;
        // The carried totals are gathered in a separate array while the old ones are still in
        // place; writing them straight back would overwrite values yet to be read.
        carried[i] = static_cast<qint32>(carriedTotal(order[i] + 1));
    }
    // Column 0 stays out of the move, so the row numbers keep their places while the teams change
    // theirs.
    Cells().ArrangeRows(1, rows, 1, k.RatingCol);
    // A carried total belongs to its team and moves with it.
    if (k.CarriedTotals.size() < carried.size())
        k.CarriedTotals.resize(carried.size(), 0);
    std::copy(carried.begin(), carried.end(), k.CarriedTotals.begin());
}

void TFrmMain::SortByColumn(quint8 col) {
    StringGridModel& cells = Cells();
    cells.BeginUpdate();
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int r = 1; r < ProKernel.TeamCount; ++r) {
            // Sorts in descending order by swapping neighbours. The strict comparison leaves equal
            // rows in their order and lets the loop end; with <= two equal rows would be exchanged
            // forever.
            if (cellNumber(cells.Cell(col, r)) < cellNumber(cells.Cell(col, r + 1))) {
                SwapTeamRows(static_cast<quint8>(r), static_cast<quint8>(r + 1));
                exchanged = true;
            }
        }
    }
    cells.EndUpdate();
}

void TFrmMain::SwapTeamRows(quint8 a, quint8 b) {
    StringGridModel& cells = Cells();
    cells.BeginUpdate();
    for (int c = 1; c <= ProKernel.RatingCol; ++c) {
        const QString t = cells.Cell(c, a);
        cells.SetCell(c, a, cells.Cell(c, b));
        cells.SetCell(c, b, t);
    }
    cells.EndUpdate();
    // A carried total belongs to its team and moves with it.
    std::vector<qint32>& carried = ProKernel.CarriedTotals;
    const int teams = ProKernel.TeamCount;
    // Row 0 is the heading and has no carried total; a - 1u would wrap around for it.
    if (a >= 1 && b >= 1 && a <= teams && b <= teams) {
        if (carried.size() < static_cast<std::size_t>(teams))
            carried.resize(static_cast<std::size_t>(teams), 0);
        std::swap(carried[a - 1u], carried[b - 1u]);
    }
}
