// The standings snapshot and its shared places.
#include "Standings.h"

#include "ScoreSheet.h"
#include "TeamTable.h"

#include <QStringBuilder>

#include <algorithm>
#include <bit>
#include <tuple>

namespace {

// Copies the score sheet into a Standings value that can be sorted without touching the table, and
// gives each team its place or shared range of places. TakeStandings reads the sums already stored
// in the records, so they must be computed beforehand, then hands the teams to PlaceTeams, which
// sorts them, finds ties and applies shootout results. FirstOpenShootout and PlaceText work on the
// marks and places left by that step. The total is the first key here, whichever key comes second.
auto keysOf(const StandingsTeam& t, bool onPoints) {
    return onPoints ? std::tuple(t.Total, t.InTour, t.Rating)
                    : std::tuple(t.Total, t.Rating, t.InTour);
}

} // namespace

void PlaceTeams(std::vector<StandingsTeam>& teams, bool onPoints, const TieRules& rules,
                std::vector<int>* unused) {
    std::stable_sort(teams.begin(), teams.end(),
                     [onPoints](const StandingsTeam& a, const StandingsTeam& b) {
                         return keysOf(a, onPoints) > keysOf(b, onPoints);
                     });
    // Without ByKeys an equal total is enough for a tie. Since the total is also the first sort
    // key, tied teams stand next to each other under either rule, and one pass over neighbours
    // finds every group.
    auto tied = [&](const StandingsTeam& a, const StandingsTeam& b) {
        return rules.ByKeys ? keysOf(a, onPoints) == keysOf(b, onPoints) : a.Total == b.Total;
    };
    std::vector<bool> used(rules.Shootouts.size(), false);
    for (std::size_t first = 0; first < teams.size();) {
        std::size_t end = first + 1;
        while (end < teams.size() && tied(teams[end], teams[first]))
            ++end;
        // Everyone in a group gets the whole range: totals of 30, 28, 28 and 25 give places 1,
        // 2–3, 2–3 and 4.
        for (std::size_t i = first; i < end; ++i) {
            teams[i].PlaceFrom = static_cast<int>(first) + 1;
            teams[i].PlaceTo = static_cast<int>(end);
            teams[i].Shootout = ShootoutMark::None;
        }
        const auto prizes = static_cast<std::size_t>(std::max(0, rules.PrizePlaces));
        // A shootout matters only when a tie crosses the last prize place. With 3 prizes, a tie
        // for places 3–5 qualifies, while one for 2–3 does not, as all its teams get a prize. With
        // 0 prizes no group qualifies.
        if (end - first > 1 && first < prizes && end > prizes) {
            QStringList names;
            for (std::size_t i = first; i < end; ++i)
                names << teams[i].Name;
            // Both lists are sorted so that they compare as sets of names. A shootout applies only
            // if it names exactly the teams of this group; one team more or less and the tie stays
            // open.
            names.sort();
            std::size_t found = rules.Shootouts.size();
            for (std::size_t k = 0; k < rules.Shootouts.size() && found == rules.Shootouts.size();
                 ++k) {
                QStringList decided = rules.Shootouts[k];
                decided.sort();
                if (decided == names)
                    found = k;
            }
            if (found == rules.Shootouts.size()) {
                for (std::size_t i = first; i < end; ++i)
                    teams[i].Shootout = ShootoutMark::Open;
            } else {
                used[found] = true;
                const QStringList& order = rules.Shootouts[found];
                // The unsorted list holds the result, winner first. Only this group's span is
                // reordered, and each team then gets a single place, so a tie for 3–5 becomes 3, 4
                // and 5.
                std::stable_sort(teams.begin() + static_cast<std::ptrdiff_t>(first),
                                 teams.begin() + static_cast<std::ptrdiff_t>(end),
                                 [&order](const StandingsTeam& a, const StandingsTeam& b) {
                                     return order.indexOf(a.Name) < order.indexOf(b.Name);
                                 });
                for (std::size_t i = first; i < end; ++i) {
                    teams[i].PlaceFrom = teams[i].PlaceTo = static_cast<int>(i) + 1;
                    teams[i].Shootout = ShootoutMark::Settled;
                }
            }
        }
        first = end;
    }
    // Reports the indices of shootouts that matched no group needing one. They are appended, so
    // whatever the caller's vector already held stays.
    if (unused)
        for (std::size_t k = 0; k < used.size(); ++k)
            if (!used[k])
                unused->push_back(static_cast<int>(k));
}

QStringList FirstOpenShootout(const Standings& standings) {
    std::vector<const StandingsTeam*> group;
    // The first open team fixes the group, and only teams with the same PlaceFrom join it. With no
    // open shootout the result is an empty list.
    for (const StandingsTeam& t : standings.Teams)
        if (t.Shootout == ShootoutMark::Open &&
            (group.empty() || group.front()->PlaceFrom == t.PlaceFrom))
            group.push_back(&t);
    // Names are listed in table order, which Row still records after the teams were sorted by
    // place.
    std::stable_sort(
        group.begin(), group.end(),
        [](const StandingsTeam* a, const StandingsTeam* b) { return a->Row < b->Row; });
    QStringList names;
    for (const StandingsTeam* t : group)
        names << t->Name;
    return names;
}

QString PlaceText(const StandingsTeam& team) {
    if (team.PlaceFrom == team.PlaceTo)
        return QString::number(team.PlaceFrom);
    return QString::number(team.PlaceFrom) + QChar(0x2013) + QString::number(team.PlaceTo);
}

Standings TakeStandings(const ScoreSheet& sheet, bool onPoints, bool withTakes,
                        const TieRules& rules, std::vector<int>* unused) {
    const TeamTable& cells = sheet.Cells();
    const TProKernel& k = sheet.Kernel();
    Standings s;
    s.OnPoints = onPoints;
    s.Teams.resize(k.TeamCount);
    for (int r = 1; r <= k.TeamCount; ++r) {
        StandingsTeam& t = s.Teams[static_cast<std::size_t>(r - 1)];
        const TeamRecord& team = cells.Team(r);
        t.Number = team.Number;
        t.Name = team.Name;
        // The numbers the ranking went by.
        const TeamKeys& sums = team.Sums();
        t.InTour = sums.InTour;
        t.Total = sums.Total;
        t.Rating = sums.Rating;
        const auto i = static_cast<std::size_t>(r - 1);
        t.Carried = i < k.CarriedTotals.size() ? k.CarriedTotals[i] : 0;
        t.Taken = team.Taken();
        t.Row = r;
        // One character per question: takes of the first and third of five questions give "10100".
        // The string is part of the team, so it moves with it when PlaceTeams sorts.
        if (withTakes) {
            t.Marks = QString(k.QuestionCount, QLatin1Char('0'));
            const TeamRecord::MarkBits& m = team.Taken();
            for (std::size_t w = 0; w < m.size(); ++w)
                for (quint64 bits = m[w]; bits != 0; bits &= bits - 1) {
                    const auto q = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                    if (q < static_cast<std::size_t>(k.QuestionCount))
                        t.Marks[static_cast<qsizetype>(q)] = QLatin1Char('1');
                }
        }
    }
    // Has to follow the loop above, which finds each team's slot from its table row; after the
    // sort that link no longer holds.
    PlaceTeams(s.Teams, onPoints, rules, unused);
    if (!withTakes)
        return s;
    const int questions = k.QuestionCount;
    s.Takes.assign(static_cast<std::size_t>(questions), 0);
    s.QuestionNumbers.reserve(questions);
    for (int q = 0; q < questions; ++q)
        s.QuestionNumbers << cells.Cell(ScoreSheet::FirstQuestionCol + q, 0);
    // Counts from the table's own records, so the sorted order of s.Teams does not matter.
    for (int r = 1; r <= k.TeamCount; ++r) {
        const TeamRecord::MarkBits& m = cells.Team(r).Taken();
        for (std::size_t w = 0; w < m.size(); ++w)
            for (quint64 bits = m[w]; bits != 0; bits &= bits - 1) {
                const auto q = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                if (q < s.Takes.size())
                    ++s.Takes[q];
            }
    }
    return s;
}

int TakesPercent(int took, int teams) {
    if (teams <= 0 || took <= 0)
        return 0;
    if (took >= teams)
        return 100;
    // Integer form of rounding to the nearest percent, halves up: 1 of 8 is 208 / 16 = 13. The
    // clamp keeps 0 and 100 for none and all, so 1 of 250 shows 1 and 249 of 250 shows 99.
    const int percent = (200 * took + teams) / (2 * teams);
    return std::clamp(percent, 1, 99);
}

QString TakesText(int took, int teams) {
    // Put together in one allocation: a table has a text for each of up to 250 questions.
    return QStringLiteral("Взяли ") % QString::number(took) % QStringLiteral(" из ") %
           QString::number(teams) % QStringLiteral(" (") %
           QString::number(TakesPercent(took, teams)) % QStringLiteral("%), вес ") %
           QString::number(teams - took);
}
