// The published standings as a results document.
#include "TableResults.h"

#include "Standings.h"

#include <QHash>
#include <algorithm>

QString CountedAtText(const QDateTime& when) {
    if (!when.isValid())
        return {};
    return QStringLiteral("Подсчёт: ") + when.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// Rows are filled in the order of s.Teams, so row i of the document belongs to team i of the
// standings. AddEarlierTours relies on that pairing when it adds its columns.
Results::Document TableResults(const Standings& s, bool byRating) {
    Results::Document doc;
    doc.Name = s.Name;
    doc.Complementary = s.Complementary;
    doc.CountedAt = CountedAtText(s.CountedAt);
    doc.WithRating = byRating;
    // One team with a nonzero carried total is enough to change the column's header for the whole
    // table.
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
        // ShootoutMark::None matches neither branch, so such a row keeps the Shootout value it was
        // created with.
        if (t.Shootout == ShootoutMark::Open)
            row.Shootout = Results::ShootoutOpenText();
        else if (t.Shootout == ShootoutMark::Settled)
            row.Shootout = Results::ShootoutDoneText();
        doc.Rows.push_back(std::move(row));
    }
    // Without takes the document goes out with its rows alone: question numbers, takes and grid
    // are left as created.
    if (!s.HasTakes())
        return doc;
    doc.QuestionNumbers = s.QuestionNumbers;
    doc.Takes = s.Takes;
    const auto questions = static_cast<std::size_t>(s.QuestionNumbers.size());
    doc.Grid.reserve(s.Teams.size());
    for (const StandingsTeam& t : s.Teams) {
        Results::GridRow g{t.Number, t.Name, std::vector<bool>(questions)};
        // Marks are packed 64 to a word, counted from 0: q = 70 is bit 6 of word 1. The length of
        // QuestionNumbers therefore must not exceed the bits that Taken holds.
        for (std::size_t q = 0; q < questions; ++q)
            g.Taken[q] = (t.Taken[q / 64] >> (q % 64)) & 1;
        doc.Grid.push_back(std::move(g));
    }
    return doc;
}

// Expects a document made by TableResults from the same standings in the same order, since rows
// are paired by index. Run it once per document: a second call would rebuild the headers but put
// the earlier cells into each row again.
void AddEarlierTours(Results::Document& doc, const Standings& s,
                     const std::vector<TourData>& earlier) {
    if (earlier.empty())
        return;
    doc.TourHeaders.clear();
    // The bound is inclusive to leave a header for the tour on screen: two earlier tours give "Тур
    // 1", "Тур 2" and "Тур 3".
    for (std::size_t t = 0; t <= earlier.size(); ++t)
        doc.TourHeaders << QStringLiteral("Тур %1").arg(t + 1);
    std::vector<QHash<QString, QString>> counts(earlier.size()); // in-tour count by TeamKey
    // If two names in one tour give the same key, the later team's count replaces the earlier one.
    for (std::size_t t = 0; t < earlier.size(); ++t)
        for (const TourTeam& team : earlier[t].Teams)
            counts[t].insert(TeamKey(team.Name), team.Amount);
    for (std::size_t i = 0; i < doc.Rows.size() && i < s.Teams.size(); ++i) {
        const QString key = TeamKey(s.Teams[i].Name);
        QStringList tours;
        // A missing key yields an empty string rather than being skipped, which keeps the cells
        // lined up with the headers.
        for (const auto& tour : counts)
            tours << tour.value(key);
        doc.Rows[i].Tours = tours + doc.Rows[i].Tours;
    }
}

void AddJuryNotes(Results::Document& doc, const std::vector<JuryRow>& rows) {
    for (const JuryRow& row : rows) {
        const QString where =
            row.File.isEmpty() ? QString() : QStringLiteral(" (тур %1)").arg(row.Tour);
        if (row.Removed) {
            doc.Notes << QStringLiteral("Снят вопрос %1%2").arg(row.Number, where);
            continue;
        }
        const QString decision =
            row.DecisionText().isEmpty() ? QStringLiteral("решения нет") : row.DecisionText();
        // All values go into one arg call, so a "%1" typed inside an answer or a team name is not
        // taken for a placeholder.
        QString note =
            QStringLiteral("Спорный ответ на вопрос %1%2: «%3» (%4) — %5")
                .arg(row.Number, where, row.Text, row.Teams.join(QStringLiteral(", ")), decision);
        if (!row.Comment.isEmpty())
            note += QStringLiteral(". ") + row.Comment;
        doc.Notes << note;
    }
}
