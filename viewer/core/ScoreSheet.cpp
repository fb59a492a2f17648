// The score sheet: layout, weights, sums and the order of places on the grid's cells.
#include "ScoreSheet.h"

#include "StringGridModel.h"

#include <algorithm>
#include <bit>

namespace {

// Sum cells hold integers once computed; anything else ranks as 0.
qint64 cellNumber(const QString& text) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? v : 0;
}

} // namespace

void ScoreSheet::SetColumns() {
    k_.QuestionCount =
        static_cast<quint8>(std::clamp<int>(k_.QuestionCount, 1, TourFormat::MaxQuestions));
    k_.InTourCol = static_cast<quint8>(FirstQuestionCol + k_.QuestionCount);
    k_.TotalCol = static_cast<quint8>(k_.InTourCol + 1);
    k_.RatingCol = static_cast<quint8>(k_.TotalCol + 1);
}

void ScoreSheet::SetCounts(quint8 teams, quint8 questions) {
    k_.TeamCount = teams;
    k_.QuestionCount = questions;
    SetColumns();
    cells_.BeginUpdate();
    cells_.SetRowCount(k_.TeamCount + 1);
    cells_.SetColCount(k_.RatingCol + 1);
    cells_.EndUpdate();
}

void ScoreSheet::SetTeamCount(quint8 teams) {
    k_.TeamCount = teams;
    cells_.BeginUpdate();
    const int oldRows = cells_.RowCount();
    cells_.SetRowCount(teams + 1);
    k_.CarriedTotals.resize(teams, 0);
    for (int r = std::max(oldRows, 1); r <= teams; ++r)
        cells_.SetCell(PlaceCol, r, QString::number(r));
    cells_.EndUpdate();
}

ScoreSheet::TeamRows ScoreSheet::TakeTeamRows() const {
    TeamRows rows;
    rows.cells.reserve(std::size_t(k_.TeamCount) * k_.RatingCol);
    for (int r = 1; r <= k_.TeamCount; ++r)
        for (int c = NumberCol; c <= k_.RatingCol; ++c)
            rows.cells.push_back(cells_.Cell(c, r));
    rows.carried = k_.CarriedTotals;
    return rows;
}

void ScoreSheet::PutTeamRows(const TeamRows& rows) {
    cells_.BeginUpdate();
    std::size_t i = 0;
    for (int r = 1; r <= k_.TeamCount; ++r)
        for (int c = NumberCol; c <= k_.RatingCol && i < rows.cells.size(); ++c)
            cells_.SetCell(c, r, rows.cells[i++]);
    cells_.EndUpdate();
    k_.CarriedTotals = rows.carried;
}

void ScoreSheet::SetFrame() {
    SetColumns();
    k_.QuestionWeights.assign(k_.QuestionCount, 0);
    k_.CarriedTotals.assign(k_.TeamCount, 0);

    cells_.BeginUpdate();
    cells_.SetRowCount(k_.TeamCount + 1);
    cells_.SetColCount(k_.RatingCol + 1);
    cells_.SetCell(PlaceCol, 0, QStringLiteral(" M"));
    cells_.SetCell(NumberCol, 0, QStringLiteral(" №"));
    cells_.SetCell(NameCol, 0, QStringLiteral("Команды:"));
    cells_.SetCell(k_.InTourCol, 0, QStringLiteral("В туре:"));
    cells_.SetCell(k_.TotalCol, 0, QStringLiteral("Всего:"));
    cells_.SetCell(k_.RatingCol, 0, QStringLiteral("Рейт.:"));
    for (int c = FirstQuestionCol; c < FirstQuestionCol + k_.QuestionCount; ++c)
        cells_.SetCell(c, 0,
                       QString::number(qint64(k_.FirstQuestionNumber) + c - FirstQuestionCol));
    cells_.EndUpdate();
}

void ScoreSheet::SetUp() {
    cells_.BeginUpdate();
    SetFrame();
    ClearTeamRows();
    const QString zero = QStringLiteral("0");
    for (int r = 1; r <= k_.TeamCount; ++r) {
        cells_.SetCell(PlaceCol, r, QString::number(r));
        cells_.SetCell(k_.InTourCol, r, zero);
        cells_.SetCell(k_.TotalCol, r, zero);
        cells_.SetCell(k_.RatingCol, r, zero);
    }
    cells_.EndUpdate();
}

void ScoreSheet::ClearTeamRows() {
    cells_.BeginUpdate();
    for (int r = 1; r <= k_.TeamCount; ++r)
        for (int c = NumberCol; c <= k_.RatingCol; ++c)
            cells_.SetCell(c, r, QString());
    cells_.EndUpdate();
}

bool ScoreSheet::HoldsAnything() const {
    for (int r = 1; r <= k_.TeamCount; ++r) {
        for (int c = NumberCol; c < FirstQuestionCol + k_.QuestionCount; ++c)
            if (!cells_.Cell(c, r).isEmpty())
                return true;
        for (const int c : {k_.InTourCol, k_.TotalCol, k_.RatingCol}) {
            const QString& sum = cells_.Cell(c, r);
            if (!sum.isEmpty() && sum != u"0")
                return true;
        }
    }
    for (const qint32 carried : k_.CarriedTotals)
        if (carried != 0)
            return true;
    return false;
}

bool ScoreSheet::Complete() const {
    for (int r = 1; r <= k_.TeamCount; ++r)
        if (cells_.Cell(NameCol, r).isEmpty())
            return false;
    return true;
}

void ScoreSheet::ComputeWeights() {
    // Row by row, the way the cells lie in memory; the answers are kept as bits for the sums.
    std::vector<int> answered(k_.QuestionCount, 0);
    const int questions = std::min<int>(k_.QuestionCount, TourFormat::MaxQuestions);
    marks_.assign(k_.TeamCount, {});
    for (int r = 1; r <= k_.TeamCount; ++r) {
        Marks& m = marks_[static_cast<std::size_t>(r - 1)];
        for (int q = 0; q < questions; ++q) {
            if (cells_.Cell(FirstQuestionCol + q, r).isEmpty())
                continue;
            m[static_cast<std::size_t>(q) / 64] |= quint64(1) << (q % 64);
            ++answered[static_cast<std::size_t>(q)];
        }
    }
    k_.QuestionWeights.resize(k_.QuestionCount);
    for (std::size_t q = 0; q < answered.size(); ++q)
        k_.QuestionWeights[q] = static_cast<quint8>(k_.TeamCount - answered[q]);
    marksRevision_ = cells_.Revision();
    marksQuestions_ = questions;
    marksKept_ = true;
}

qint64 ScoreSheet::CarriedTotal(int row) const {
    const auto i = static_cast<std::size_t>(row - 1);
    return i < k_.CarriedTotals.size() ? k_.CarriedTotals[i] : 0;
}

void ScoreSheet::ComputeSums() {
    // The marks the weights were counted from, unless a cell has changed since.
    const bool marksFresh = marksKept_ && marksRevision_ == cells_.Revision() &&
                            marks_.size() == k_.TeamCount && marksQuestions_ == k_.QuestionCount;
    auto weight = [&](int q) {
        const auto i = static_cast<std::size_t>(q);
        return i < k_.QuestionWeights.size() ? k_.QuestionWeights[i] : 0;
    };
    keys_.assign(k_.TeamCount, {});
    for (int r = 1; r <= k_.TeamCount; ++r) {
        qint32 rating = 0;
        int inTour = 0;
        if (marksFresh) {
            const Marks& m = marks_[static_cast<std::size_t>(r - 1)];
            for (std::size_t w = 0; w < m.size(); ++w) {
                for (quint64 bits = m[w]; bits != 0; bits &= bits - 1) {
                    rating += weight(static_cast<int>(w * 64) + std::countr_zero(bits));
                    ++inTour;
                }
            }
        } else {
            for (int q = 0; q < k_.QuestionCount; ++q) {
                if (cells_.Cell(FirstQuestionCol + q, r).isEmpty())
                    continue;
                rating += weight(q);
                ++inTour;
            }
        }
        TeamKeys& t = keys_[static_cast<std::size_t>(r - 1)];
        t.InTour = inTour;
        t.Rating = rating;
        t.Total = CarriedTotal(r) + inTour;
    }
    cells_.BeginUpdate();
    for (int r = 1; r <= k_.TeamCount; ++r) {
        const TeamKeys& t = keys_[static_cast<std::size_t>(r - 1)];
        cells_.SetCell(k_.RatingCol, r, QString::number(t.Rating));
        cells_.SetCell(k_.InTourCol, r, QString::number(t.InTour));
        cells_.SetCell(k_.TotalCol, r, QString::number(t.Total));
    }
    cells_.EndUpdate();
    keysRevision_ = cells_.Revision();
    keysKept_ = true;
}

bool ScoreSheet::KeysFresh() const {
    return keysKept_ && keysRevision_ == cells_.Revision() && keys_.size() == k_.TeamCount &&
           cells_.RowCount() > k_.TeamCount && cells_.ColCount() > k_.RatingCol;
}

std::vector<TeamKeys> ScoreSheet::Keys() const {
    if (KeysFresh())
        return keys_;
    std::vector<TeamKeys> keys(k_.TeamCount);
    for (int r = 1; r <= k_.TeamCount; ++r)
        keys[static_cast<std::size_t>(r - 1)] = CellSums(r);
    return keys;
}

TeamKeys ScoreSheet::Sums(int row) const {
    if (row >= 1 && row <= k_.TeamCount && KeysFresh())
        return keys_[static_cast<std::size_t>(row - 1)];
    return CellSums(row);
}

TeamKeys ScoreSheet::CellSums(int row) const {
    TeamKeys t;
    t.InTour = cellNumber(cells_.Cell(k_.InTourCol, row));
    t.Rating = cellNumber(cells_.Cell(k_.RatingCol, row));
    t.Total = cellNumber(cells_.Cell(k_.TotalCol, row));
    return t;
}

void ScoreSheet::Rank(bool onPoints) {
    // The same order as sorting by total, then by the second key, then by the first, each
    // sort stable; computed once and applied to the rows in one step.
    const bool fresh = KeysFresh();
    const std::vector<TeamKeys> keys = Keys();
    const std::vector<int> order = RankOrder(keys, onPoints);
    std::vector<int> rows(order.size());
    std::vector<qint32> carried(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        rows[i] = order[i] + 1;
        carried[i] = static_cast<qint32>(CarriedTotal(order[i] + 1));
    }
    cells_.ArrangeRows(1, rows, NumberCol, k_.RatingCol);
    // A carried total belongs to its team and moves with it.
    if (k_.CarriedTotals.size() < carried.size())
        k_.CarriedTotals.resize(carried.size(), 0);
    std::copy(carried.begin(), carried.end(), k_.CarriedTotals.begin());
    if (fresh) {
        for (std::size_t i = 0; i < order.size(); ++i)
            keys_[i] = keys[static_cast<std::size_t>(order[i])];
        keysRevision_ = cells_.Revision();
    }
}
