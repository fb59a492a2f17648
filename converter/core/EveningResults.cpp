// The evening's standings recounted from the tour files.
#include "EveningResults.h"

#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace {

// Recounts the evening into one vector of Standing and builds the document from it. Marks are
// counted per tour and summed, the rows are sorted by total, and each run of equal totals gets its
// places, reordered first if a shootout settles it. The grid is filled last because it follows the
// final order of the rows. A Standing points to its team in the plan instead of copying it.
struct Standing {
    const RatingTeam* Team = nullptr;
    std::vector<int> Counts; // per tour, -1 where it did not play
    qint64 Total = 0;
};

} // namespace

Results::Document EveningResults(const RatingPlan& plan, QStringList* disagreeing) {
    Results::Document doc;
    const std::size_t tours = plan.Tours.size();
    if (tours > 0) {
        const TourData& last = plan.Tours.back().Data;
        doc.Name = last.Name;
        doc.Complementary = last.Complementary;
    }
    for (std::size_t t = 0; t < tours; ++t)
        doc.TourHeaders << QStringLiteral("Тур %1").arg(t + 1);

    std::vector<Standing> rows;
    rows.reserve(plan.Teams.size());
    for (const RatingTeam& team : plan.Teams) {
        Standing s{&team, std::vector<int>(tours, -1), 0};
        bool differs = false;
        for (std::size_t t = 0; t < tours; ++t) {
            // A list of rows shorter than the tours counts as absence, the same as a stored -1.
            const int i = t < team.Rows.size() ? team.Rows[t] : -1;
            if (i < 0)
                continue;
            const TourTeam& played = plan.Tours[t].Data.Teams[std::size_t(i)];
            const int count = int(played.Marks.count());
            s.Counts[t] = count;
            s.Total += count;
            // What the file carried: its stored total, which the recount must give.
            bool isNumber = false;
            const qint64 stored = played.AllAmount.trimmed().toLongLong(&isNumber);
            // The stored total is compared with the sum so far, not the final one: after counts of
            // 5 and 7 the second file must hold 12. Text that is no number also disagrees.
            if (!isNumber || stored != s.Total)
                differs = true;
        }
        if (differs && disagreeing)
            *disagreeing << team.Name;
        rows.push_back(std::move(s));
    }
    // Stable, so teams with equal totals keep the plan's order unless a shootout reorders them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Standing& a, const Standing& b) { return a.Total > b.Total; });

    const std::vector<QStringList> shootouts =
        tours > 0 ? TourShootouts(plan.Tours.back().Data) : std::vector<QStringList>();
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t end = first + 1;
        while (end < rows.size() && rows[end].Total == rows[first].Total)
            ++end;
        QStringList tied;
        for (std::size_t i = first; i < end; ++i)
            tied << TeamKey(rows[i].Team->Name);
        const QStringList sortedTied = [&tied] {
            QStringList s = tied;
            s.sort();
            return s;
        }();
        const QStringList* order = nullptr;
        for (const QStringList& decided : shootouts) {
            QStringList d = decided;
            d.sort();
            // Both lists are sorted, so only membership counts: a shootout of some of the tied
            // teams, or of more than them, decides nothing. If several fit, the last one is used.
            if (end - first > 1 && d == sortedTied)
                order = &decided;
        }
        if (order)
            std::stable_sort(rows.begin() + std::ptrdiff_t(first),
                             rows.begin() + std::ptrdiff_t(end),
                             [order](const Standing& a, const Standing& b) {
                                 return order->indexOf(TeamKey(a.Team->Name)) <
                                        order->indexOf(TeamKey(b.Team->Name));
                             });
        for (std::size_t i = first; i < end; ++i) {
            const Standing& s = rows[i];
            Results::Row row;
            // With totals 30, 28, 28, 25 the second run has first = 1 and end = 3, so both teams
            // share places 2 to 3; a shootout gives them 2 and 3 separately.
            row.Place =
                order ? QString::number(i + 1) : Results::PlaceRange(int(first) + 1, int(end));
            row.Number = s.Team->Number;
            row.Name = s.Team->Name;
            // An absent tour stays blank, while a tour played without a single take shows 0.
            for (const int c : s.Counts)
                row.Tours << (c < 0 ? QString() : QString::number(c));
            row.Total = QString::number(s.Total);
            if (order)
                row.Shootout = Results::ShootoutDoneText();
            doc.Rows.push_back(std::move(row));
        }
        first = end;
    }

    // Without tours there is no last element for back() to refer to.
    if (tours == 0)
        return doc;
    // The last tour's grid, its teams in the order of the standings.
    const TourData& last = plan.Tours.back().Data;
    for (int q = 1; q <= last.QuestionCount; ++q)
        doc.QuestionNumbers << QString::number(q);
    doc.Takes.assign(last.QuestionCount, 0);
    for (const Standing& s : rows) {
        const int i = s.Team->Rows.size() >= tours ? s.Team->Rows[tours - 1] : -1;
        if (i < 0)
            continue;
        const TourTeam& played = last.Teams[std::size_t(i)];
        Results::GridRow g{s.Team->Number, s.Team->Name, {}};
        g.Taken.resize(last.QuestionCount);
        // The assignment is intended: it copies the mark into the grid and counts the take in one
        // step.
        for (std::size_t q = 0; q < g.Taken.size(); ++q)
            if ((g.Taken[q] = played.Marks[q]))
                ++doc.Takes[q];
        doc.Grid.push_back(std::move(g));
    }
    return doc;
}
