// Disputed answers grouped for the jury, and the table's jury marks to and from the file's.
#include "Jury.h"

#include "TeamTable.h"

#include <QHash>
#include <algorithm>

namespace JuryTexts {

// Turns the disputes, rulings and removed questions of a TeamTable into rows for the jury, and the
// same marks into the plain form a file keeps and back. JuryRows is the central step: it collects
// disputes by question, then merges those whose wordings share one TourJury::Key and attaches the
// ruling found for that question and key. OpenDisputes counts over its result. Questions are
// numbered from 0 and team rows from 1 throughout.
QString DisputeTip(const QString& text) {
    return QStringLiteral("Спорный ответ: ") + text;
}

QString RemovedTip() {
    return QStringLiteral("Вопрос снят");
}

} // namespace JuryTexts

QString JuryRow::DecisionText() const {
    if (Removed)
        return QStringLiteral("снят");
    switch (Decision) {
    case TourJury::Verdict::Accepted:
        return QStringLiteral("зачтён");
    case TourJury::Verdict::Declined:
        return QStringLiteral("не зачтён");
    case TourJury::Verdict::Open:
        break;
    }
    return {};
}

std::vector<JuryRow> JuryRows(const TeamTable& cells, int tour) {
    const int questions = cells.Questions();
    // Disputes by question, each question's in table order.
    std::vector<std::vector<int>> byQuestion(static_cast<std::size_t>(questions));
    // Teams are visited from row 1 down, which is what keeps each question's list in table order.
    // A dispute on a question past the current count is left out, as it has no list to go into.
    for (int r = 1; r <= cells.Teams(); ++r) {
        const QMap<int, QString>& d = cells.Team(r).Disputes();
        for (auto it = d.cbegin(); it != d.cend(); ++it)
            if (it.key() < questions)
                byQuestion[std::size_t(it.key())].push_back(r);
    }
    std::vector<JuryRow> rows;
    for (int q = 0; q < questions; ++q) {
        const QString number = cells.Cell(TeamTable::FirstQuestionCol + q, 0);
        if (cells.Removed(q)) {
            JuryRow removed;
            removed.Tour = tour;
            removed.Question = q;
            removed.Number = number;
            removed.Removed = true;
            rows.push_back(std::move(removed));
        }
        // Maps a wording's key to the index of its row in `rows`. An index stays valid when
        // push_back reallocates the vector, where a pointer or reference would not.
        QHash<QString, std::size_t> groups;
        for (const int r : byQuestion[std::size_t(q)]) {
            const TeamRecord& team = cells.Team(r);
            const QString& text = team.Dispute(q);
            const QString key = TourJury::Key(text);
            // The first team with a key creates the row and gives it its displayed text and
            // ruling; later teams with the same key only add their row and name.
            auto it = groups.constFind(key);
            if (it == groups.constEnd()) {
                it = groups.insert(key, rows.size());
                JuryRow g;
                g.Tour = tour;
                g.Question = q;
                g.Number = number;
                g.Text = text;
                g.Key = key;
                if (const TourJury::Ruling* ruling = cells.Ruling(q, key)) {
                    g.Decision = ruling->Decision;
                    g.Comment = ruling->Comment;
                }
                rows.push_back(std::move(g));
            }
            JuryRow& g = rows[*it];
            g.Rows.push_back(r);
            g.Teams << team.Name;
        }
    }
    return rows;
}

int OpenDisputes(const TeamTable& cells) {
    int open = 0;
    // The tour number is only copied into the rows, so its value does not affect the count.
    for (const JuryRow& row : JuryRows(cells, 1))
        if (!row.Removed && row.Decision == TourJury::Verdict::Open)
            ++open;
    return open;
}

TourJury::Marks JuryMarks(const TeamTable& cells) {
    TourJury::Marks m;
    for (int q = 0; q < cells.Questions(); ++q)
        if (cells.Removed(q))
            m.Removed.push_back(q);
    // Disputes are gathered before the rulings because the filter below searches m.Disputes to
    // decide which rulings to keep.
    for (int r = 1; r <= cells.Teams(); ++r) {
        const QMap<int, QString>& d = cells.Team(r).Disputes();
        for (auto it = d.cbegin(); it != d.cend(); ++it)
            m.Disputes.push_back({it.key(), r, *it});
    }
    // Only the rulings some dispute still has.
    for (const TourJury::Ruling& ruling : cells.Rulings())
        if (std::any_of(m.Disputes.begin(), m.Disputes.end(), [&](const TourJury::Dispute& d) {
                return d.Question == ruling.Question && TourJury::Key(d.Text) == ruling.Key;
            }))
            m.Rulings.push_back(ruling);
    return m;
}

void PutJuryMarks(TeamTable& cells, const TourJury::Marks& marks) {
    TeamRecord::MarkBits removed{};
    // Each question becomes one bit in an array of 64-bit words: question 70 is bit 6 of word 1.
    // Numbers outside the array are skipped, so they cannot write past it.
    for (const int q : marks.Removed)
        if (q >= 0 && q < TeamRecord::MaxMarks)
            removed[std::size_t(q) / 64] |= quint64(1) << (q % 64);
    cells.SetJury(removed, marks.Rulings);
    for (const TourJury::Dispute& d : marks.Disputes)
        cells.SetDispute(d.Row, d.Question, d.Text);
}
