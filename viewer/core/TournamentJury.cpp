// The document's jury: disputed cells, rulings on each wording, removed questions.
#include "Tournament.h"

#include "Jury.h"
#include "ScoreSheet.h"
#include "Standings.h"

#include <QUndoStack>

void Tournament::SetDispute(int row, int q, const QString& text) {
    const QString clean = TourJury::CleanText(text).trimmed();
    if (row < 1 || row > TeamCount() || q < 0 || q >= kernel_.QuestionCount ||
        Team(row).Dispute(q) == clean)
        return;
    Recorded([&] { cells_->SetDispute(row, q, clean); });
    FollowOpenDisputes();
}

void Tournament::FollowOpenDisputes() {
    const int open = OpenDisputes(*cells_);
    if (published_->Serial == 0 || published_->OpenDisputes == open)
        return;
    published_->OpenDisputes = open;
    ++published_->Serial;
    emit StandingsPublished();
}

Outcome Tournament::Rule(int q, const QString& key, TourJury::Verdict verdict) {
    return ChangeAndCount([&] {
        TourJury::Ruling ruling{q, key, verdict, {}};
        if (const TourJury::Ruling* was = cells_->Ruling(q, key))
            ruling.Comment = was->Comment;
        cells_->SetRuling(ruling);
        if (verdict == TourJury::Verdict::Open)
            return;
        const QString mark =
            verdict == TourJury::Verdict::Accepted ? QStringLiteral("1") : QString();
        const int col = ScoreSheet::FirstQuestionCol + q;
        for (int r = 1; r <= TeamCount(); ++r) {
            const QString& text = Team(r).Dispute(q);
            if (!text.isEmpty() && TourJury::Key(text) == key)
                cells_->SetCell(col, r, mark);
        }
    });
}

void Tournament::SetJuryComment(int q, const QString& key, const QString& comment) {
    TourJury::Ruling ruling{q, key, TourJury::Verdict::Open, TourJury::CleanText(comment)};
    if (const TourJury::Ruling* was = cells_->Ruling(q, key)) {
        if (was->Comment == ruling.Comment)
            return;
        ruling.Decision = was->Decision;
    } else if (ruling.Comment.isEmpty()) {
        return;
    }
    Recorded([&] { cells_->SetRuling(ruling); });
}

Outcome Tournament::RemoveQuestion(int q, bool removed) {
    if (q < 0 || q >= kernel_.QuestionCount || cells_->Removed(q) == removed)
        return {};
    return ChangeAndCount([&] { cells_->SetRemoved(q, removed); });
}
