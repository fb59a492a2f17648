// The score sheet: layout, weights, sums and the order of places on the team records.
#include "ScoreSheet.h"

#include <algorithm>
#include <bit>

// Keeps the layout, weights, sums and order of the results table in step across two shared
// objects, the TeamTable and the TProKernel, neither of which it owns. Column indices follow from
// the question count, so a change of count has to pass through SetColumns. Scoring runs in a fixed
// order: ComputeWeights reads the taken marks, ComputeSums uses those weights to write each team's
// sums, and Rank sorts by the sums written. Team rows count from 1, with row 0 the header, while
// CarriedTotals counts from 0.
void ScoreSheet::SetColumns() {
    k_.QuestionCount =
        static_cast<quint8>(std::clamp<int>(k_.QuestionCount, 1, TourFormat::MaxQuestions));
    // With 36 questions starting at column 3, the in-tour, total and rating columns are 39, 40 and
    // 41.
    k_.InTourCol = static_cast<quint8>(FirstQuestionCol + k_.QuestionCount);
    k_.TotalCol = static_cast<quint8>(k_.InTourCol + 1);
    k_.RatingCol = static_cast<quint8>(k_.TotalCol + 1);
}

void ScoreSheet::SetCounts(quint8 teams, quint8 questions) {
    k_.TeamCount = teams;
    k_.QuestionCount = questions;
    SetColumns();
    cells_.Shape(k_.TeamCount, k_.QuestionCount);
}

void ScoreSheet::SetTeamCount(quint8 teams) {
    k_.TeamCount = teams;
    cells_.BeginUpdate();
    // Read before Shape changes it. The count includes the header, so it is also the index of the
    // first added row: going from 5 teams to 8, it is 6 and rows 6 to 8 get their numbers. The
    // lower bound of 1 keeps the header from being numbered.
    const int oldRows = cells_.RowCount();
    cells_.Shape(teams, cells_.Questions());
    k_.CarriedTotals.resize(teams, 0);
    for (int r = std::max(oldRows, 1); r <= teams; ++r)
        cells_.SetCell(PlaceCol, r, QString::number(r));
    cells_.EndUpdate();
}

ScoreSheet::TeamRows ScoreSheet::TakeTeamRows() const {
    TeamRows rows;
    rows.teams.reserve(k_.TeamCount);
    for (int r = 1; r <= k_.TeamCount; ++r)
        rows.teams.push_back(cells_.Team(r));
    rows.carried = k_.CarriedTotals;
    return rows;
}

void ScoreSheet::PutTeamRows(const TeamRows& rows) {
    // Writes as many rows as were taken, so the table must already have at least that many teams.
    cells_.RewriteTeams(1, static_cast<int>(rows.teams.size()),
                        [&](int r, TeamRecord& t) { t = rows.teams[std::size_t(r - 1)]; });
    k_.CarriedTotals = rows.carried;
}

void ScoreSheet::SetFrame() {
    // Comes first because it may change QuestionCount, by which the weights, the table and the
    // header below are sized.
    SetColumns();
    k_.QuestionWeights.assign(k_.QuestionCount, 0);
    k_.CarriedTotals.assign(k_.TeamCount, 0);

    cells_.BeginUpdate();
    cells_.Shape(k_.TeamCount, k_.QuestionCount);
    cells_.SetJury({}, {});
    cells_.SetCell(PlaceCol, 0, QStringLiteral(" M"));
    cells_.SetCell(NumberCol, 0, QStringLiteral(" №"));
    cells_.SetCell(NameCol, 0, QStringLiteral("Команды:"));
    cells_.SetCell(k_.InTourCol, 0, QStringLiteral("В туре:"));
    cells_.SetCell(k_.TotalCol, 0, QStringLiteral("Всего:"));
    cells_.SetCell(k_.RatingCol, 0, QStringLiteral("Рейт.:"));
    // Numbering continues from FirstQuestionNumber: with 13 the headers read 13, 14, 15 and so on.
    // The sum is made in 64 bits so that a very large first number cannot overflow.
    for (int c = FirstQuestionCol; c < FirstQuestionCol + k_.QuestionCount; ++c)
        cells_.SetCell(c, 0,
                       QString::number(qint64(k_.FirstQuestionNumber) + c - FirstQuestionCol));
    cells_.EndUpdate();
}

void ScoreSheet::SetUp() {
    cells_.BeginUpdate();
    SetFrame();
    const QString zero = QStringLiteral("0");
    TeamRecord empty;
    empty.SetInTour(zero);
    empty.SetTotal(zero);
    empty.SetRating(zero);
    cells_.RewriteTeams(1, k_.TeamCount, [&](int, TeamRecord& t) { t = empty; });
    for (int r = 1; r <= k_.TeamCount; ++r)
        cells_.SetCell(PlaceCol, r, QString::number(r));
    cells_.EndUpdate();
}

void ScoreSheet::ClearTeamRows() {
    cells_.RewriteTeams(1, k_.TeamCount, [](int, TeamRecord& t) { t = TeamRecord(); });
}

bool ScoreSheet::HoldsAnything() const {
    // A sum of "0" counts as empty, since SetUp writes it into every team row.
    const auto shown = [](const QString& sum) { return !sum.isEmpty() && sum != u"0"; };
    for (int r = 1; r <= k_.TeamCount; ++r) {
        const TeamRecord& t = cells_.Team(r);
        if (!t.Number.isEmpty() || !t.Name.isEmpty() || t.TookAny() || shown(t.InTour()) ||
            shown(t.Total()) || shown(t.Rating()))
            return true;
    }
    for (const qint32 carried : k_.CarriedTotals)
        if (carried != 0)
            return true;
    return false;
}

bool ScoreSheet::Complete() const {
    for (int r = 1; r <= k_.TeamCount; ++r)
        if (cells_.Team(r).Name.isEmpty())
            return false;
    return true;
}

void ScoreSheet::ComputeWeights() {
    const int questions = std::min<int>(k_.QuestionCount, cells_.Questions());
    std::vector<int> answered(k_.QuestionCount, 0);
    for (int r = 1; r <= k_.TeamCount; ++r) {
        const TeamRecord::MarkBits& m = cells_.Team(r).Taken();
        // Clearing the lowest set bit each time makes the loop run once per taken question. Bit 6
        // of word 1 gives question 70; marks past the question count are ignored.
        for (std::size_t w = 0; w < m.size(); ++w)
            for (quint64 bits = m[w]; bits != 0; bits &= bits - 1) {
                const int q = static_cast<int>(w * 64) + std::countr_zero(bits);
                if (q < questions)
                    ++answered[static_cast<std::size_t>(q)];
            }
    }
    // A question weighs as much as the number of teams that missed it: with 10 teams and 3 takes,
    // 7. A team adds at most one take to a question, so the difference is never negative.
    k_.QuestionWeights.resize(k_.QuestionCount);
    // A removed question weighs nothing.
    for (std::size_t q = 0; q < answered.size(); ++q)
        k_.QuestionWeights[q] =
            cells_.Removed(int(q)) ? 0 : static_cast<quint8>(k_.TeamCount - answered[q]);
}

qint64 ScoreSheet::CarriedTotal(int row) const {
    // Row 0 would wrap to a huge index and, like a row past the array, give 0.
    const auto i = static_cast<std::size_t>(row - 1);
    return i < k_.CarriedTotals.size() ? k_.CarriedTotals[i] : 0;
}

void ScoreSheet::ComputeSums() {
    const int questions = std::min<int>(k_.QuestionCount, cells_.Questions());
    auto weight = [&](int q) {
        const auto i = static_cast<std::size_t>(q);
        return i < k_.QuestionWeights.size() ? k_.QuestionWeights[i] : 0;
    };
    cells_.RewriteTeams(1, k_.TeamCount, [&](int r, TeamRecord& t) {
        qint32 rating = 0;
        int inTour = 0;
        const TeamRecord::MarkBits& m = t.Taken();
        for (std::size_t w = 0; w < m.size(); ++w) {
            for (quint64 bits = m[w]; bits != 0; bits &= bits - 1) {
                const int q = static_cast<int>(w * 64) + std::countr_zero(bits);
                // A removed question is skipped here as well as weighing 0, because otherwise it
                // would still add to the in-tour count.
                if (q >= questions || cells_.Removed(q))
                    continue;
                rating += weight(q);
                ++inTour;
            }
        }
        // Three takes weighing 7, 4 and 1 give a rating of 12 and an in-tour count of 3; with 20
        // carried in, the total is 23.
        t.SetRating(QString::number(rating));
        t.SetInTour(QString::number(inTour));
        t.SetTotal(QString::number(CarriedTotal(r) + inTour));
    });
}

std::vector<TeamKeys> ScoreSheet::RowKeys() const {
    std::vector<TeamKeys> keys(k_.TeamCount);
    for (int r = 1; r <= k_.TeamCount; ++r)
        keys[static_cast<std::size_t>(r - 1)] = Sums(r);
    return keys;
}

void ScoreSheet::Rank(bool onPoints, bool byTotal) {
    // The same order as sorting by total, then by the second key, then by the first, each
    // sort stable; computed once and applied to the rows in one step.
    const std::vector<int> order = RankOrder(RowKeys(), onPoints, byTotal);
    // RankOrder counts from 0 and table rows from 1, so an order of 2, 0, 1 becomes rows 3, 1, 2.
    // The carried totals are collected into a separate array in the new order first, because
    // writing them straight back would overwrite entries still to be read.
    std::vector<int> rows(order.size());
    std::vector<qint32> carried(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        rows[i] = order[i] + 1;
        carried[i] = static_cast<qint32>(CarriedTotal(order[i] + 1));
    }
    cells_.ArrangeTeams(rows);
    // A carried total belongs to its team and moves with it.
    if (k_.CarriedTotals.size() < carried.size())
        k_.CarriedTotals.resize(carried.size(), 0);
    std::copy(carried.begin(), carried.end(), k_.CarriedTotals.begin());
}
