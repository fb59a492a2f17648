// The standings snapshot and its shared places.
#include "Standings.h"

#include "ScoreSheet.h"
#include "StringGridModel.h"

#include <QStringBuilder>

#include <algorithm>
#include <tuple>

namespace {

auto keysOf(const StandingsTeam& t, bool onPoints) {
    return onPoints ? std::tuple(t.Total, t.InTour, t.Rating)
                    : std::tuple(t.Total, t.Rating, t.InTour);
}

} // namespace

void PlaceTeams(std::vector<StandingsTeam>& teams, bool onPoints) {
    std::stable_sort(teams.begin(), teams.end(),
                     [onPoints](const StandingsTeam& a, const StandingsTeam& b) {
                         return keysOf(a, onPoints) > keysOf(b, onPoints);
                     });
    for (std::size_t first = 0; first < teams.size();) {
        std::size_t end = first + 1;
        while (end < teams.size() && keysOf(teams[end], onPoints) == keysOf(teams[first], onPoints))
            ++end;
        for (std::size_t i = first; i < end; ++i) {
            teams[i].PlaceFrom = static_cast<int>(first) + 1;
            teams[i].PlaceTo = static_cast<int>(end);
        }
        first = end;
    }
}

QString PlaceText(const StandingsTeam& team) {
    if (team.PlaceFrom == team.PlaceTo)
        return QString::number(team.PlaceFrom);
    return QString::number(team.PlaceFrom) + QChar(0x2013) + QString::number(team.PlaceTo);
}

Standings TakeStandings(const ScoreSheet& sheet, bool onPoints, bool withTakes) {
    const StringGridModel& cells = sheet.Cells();
    const TProKernel& k = sheet.Kernel();
    Standings s;
    s.OnPoints = onPoints;
    s.Teams.resize(k.TeamCount);
    for (int r = 1; r <= k.TeamCount; ++r) {
        StandingsTeam& t = s.Teams[static_cast<std::size_t>(r - 1)];
        t.Number = cells.Cell(ScoreSheet::NumberCol, r);
        t.Name = cells.Cell(ScoreSheet::NameCol, r);
        // The numbers the ranking went by.
        const TeamKeys sums = sheet.Sums(r);
        t.InTour = sums.InTour;
        t.Total = sums.Total;
        t.Rating = sums.Rating;
    }
    PlaceTeams(s.Teams, onPoints);
    if (!withTakes)
        return s;
    const int questions = k.QuestionCount;
    s.Takes.assign(static_cast<std::size_t>(questions), 0);
    s.QuestionNumbers.reserve(questions);
    for (int q = 0; q < questions; ++q)
        s.QuestionNumbers << cells.Cell(ScoreSheet::FirstQuestionCol + q, 0);
    // Row by row, the way the cells lie in memory.
    for (int r = 1; r <= k.TeamCount; ++r)
        for (int q = 0; q < questions; ++q)
            if (!cells.Cell(ScoreSheet::FirstQuestionCol + q, r).isEmpty())
                ++s.Takes[static_cast<std::size_t>(q)];
    return s;
}

int TakesPercent(int took, int teams) {
    if (teams <= 0 || took <= 0)
        return 0;
    if (took >= teams)
        return 100;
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
