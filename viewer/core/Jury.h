// The jury's view of a tour: disputed answers grouped by question and wording, with their
// rulings, and the removed questions; the texts the table and the jury window show of them.
#pragma once

#include "TourJury.h"

#include <QString>
#include <QStringList>
#include <vector>

class TeamTable;

namespace JuryTexts {
QString DisputeTip(const QString& text); // "Спорный ответ: <text>"
QString RemovedTip();                    // "Вопрос снят"
} // namespace JuryTexts

// One row of the jury's list: a group of disputed answers, or a removed question.
struct JuryRow {
    int Tour = 1;          // the tour's place in the evening, from 1
    int Question = 0;      // from 0
    QString Number;        // the question's number as the header shows it
    QString Text;          // the first wording as typed; empty for a removed question
    QString Key;           // TourJury::Key of the wording
    std::vector<int> Rows; // the team rows that gave it, in table order
    QStringList Teams;
    TourJury::Verdict Decision = TourJury::Verdict::Open;
    QString Comment;
    bool Removed = false; // the row of a removed question
    QString File;         // the file of an earlier tour; empty for the table on screen
    // "" (open), "зачтён", "не зачтён", or "снят" for a removed question.
    QString DecisionText() const;
};

// The table's rows for the jury, question by question: a removed question first, then its
// wordings in the order of their first team in the table.
std::vector<JuryRow> JuryRows(const TeamTable& cells, int tour);
// The groups of disputed answers with no ruling yet.
int OpenDisputes(const TeamTable& cells);
// The table's jury marks as the file keeps them, and back (rows past the table are dropped).
TourJury::Marks JuryMarks(const TeamTable& cells);
void PutJuryMarks(TeamTable& cells, const TourJury::Marks& marks);
