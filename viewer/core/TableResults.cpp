// The published standings as a results document.
#include "TableResults.h"

#include "Standings.h"

#include <algorithm>

QString CountedAtText(const QDateTime& when) {
    if (!when.isValid())
        return {};
    return QStringLiteral("Подсчёт: ") + when.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

Results::Document TableResults(const Standings& s, bool byRating) {
    Results::Document doc;
    doc.Name = s.Name;
    doc.Complementary = s.Complementary;
    doc.CountedAt = CountedAtText(s.CountedAt);
    doc.WithRating = byRating;
    const bool carried = std::any_of(s.Teams.begin(), s.Teams.end(),
                                     [](const StandingsTeam& t) { return t.Carried != 0; });
    doc.TourHeaders = {carried ? QStringLiteral("Тур") : QStringLiteral("Тур 1")};
    doc.Rows.reserve(s.Teams.size());
    for (const StandingsTeam& t : s.Teams) {
        Results::Row row;
        row.Place = Results::PlaceRange(t.PlaceFrom, t.PlaceTo);
        row.Number = t.Number;
        row.Name = t.Name;
        row.Tours = {QString::number(t.InTour)};
        row.Total = QString::number(t.Total);
        row.Rating = QString::number(t.Rating);
        if (t.Shootout == ShootoutMark::Open)
            row.Shootout = Results::ShootoutOpenText();
        else if (t.Shootout == ShootoutMark::Settled)
            row.Shootout = Results::ShootoutDoneText();
        doc.Rows.push_back(std::move(row));
    }
    if (!s.HasTakes())
        return doc;
    doc.QuestionNumbers = s.QuestionNumbers;
    doc.Takes = s.Takes;
    const auto questions = static_cast<std::size_t>(s.QuestionNumbers.size());
    doc.Grid.reserve(s.Teams.size());
    for (const StandingsTeam& t : s.Teams) {
        Results::GridRow g{t.Number, t.Name, std::vector<bool>(questions)};
        for (std::size_t q = 0; q < questions; ++q)
            g.Taken[q] = (t.Taken[q / 64] >> (q % 64)) & 1;
        doc.Grid.push_back(std::move(g));
    }
    return doc;
}
