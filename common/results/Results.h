// The evening's results as a document both programs write: the standings with their places and
// tour columns, the current tour's grid of takes, and its three forms (a page, a PDF or a print,
// a CSV table). Qt Core alone: the PDF and the print, drawn by Qt Gui, are in ResultsPdf.h.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace Results {

// A team's line in the standings, every cell as it is shown.
struct Row {
    QString Place;
    QString Number;
    QString Name;
    QStringList Tours; // one per tour column
    QString Total;
    QString Rating;
    QString Shootout; // "перестрелка" (open), "П" (placed by one), or empty
};

// A team's marks in the current tour, in the standings' order.
struct GridRow {
    QString Number;
    QString Name;
    std::vector<bool> Taken; // one per question
};

struct Document {
    QString Name;
    QString Complementary;
    QString CountedAt; // the date and time of the last count, as shown; empty for none
    QStringList TourHeaders;
    bool WithRating = false;
    std::vector<Row> Rows;
    // The current tour: the question numbers as headed, the teams' marks and the takes of each
    // question. No grid when QuestionNumbers is empty.
    QStringList QuestionNumbers;
    std::vector<GridRow> Grid;
    std::vector<int> Takes;
    // Lines said under the standings (removed questions, rulings, notes of the program).
    QStringList Notes;

    bool WithShootouts() const;
    // "Место", "№", "Команда", the tours, "Всего", then "Рейт." and "П" where present.
    QStringList StandingsHeader() const;
    QStringList StandingsCells(const Row& row) const;
    // "Взяли N из M" for question `q`, M being the grid's teams.
    QString TakesText(int q) const;
};

// "3" for a place held alone, "3–5" (an en dash) for places shared.
QString PlaceRange(int from, int to);
QString ShootoutOpenText();
QString ShootoutDoneText();

// "+", a taken question in the grid.
QString TakenText();

// One self-contained XHTML page in UTF-8: styles inline, no scripts, nothing fetched; every text
// escaped. The standings table has the id "standings" and a row per team in its tbody.
QByteArray Html(const Document& doc);

// The UTF-8 CSV of the standings with a byte-order mark, cells by the CSV text rule.
QByteArray Csv(const Document& doc);

// Whether `path` names a PDF or a page (by its extension, letter case aside).
bool IsPdfName(const QString& path);
bool IsHtmlName(const QString& path);
bool IsCsvName(const QString& path);

} // namespace Results
