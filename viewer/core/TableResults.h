// The results of the table as the hall screen has them: the published standings made into the
// results document the page, the PDF and the print are written from.
#pragma once

#include "Jury.h"
#include "Results.h"
#include "TourFormat.h"

#include <QDateTime>
#include <vector>

struct Standings;

// The standings by total with their places ("3–5" where shared), one tour column (the in-tour
// count: "Тур 1" when no team carried a total into the tour, else "Тур", as the earlier tours
// are not known here), "Всего", "Рейт." when `byRating`, and the tour's grid where the standings
// have its takes.
Results::Document TableResults(const Standings& standings, bool byRating);

// The evening's tours before the one on screen, as their files hold them, in play order: a
// column each ("Тур 1", "Тур 2", ...) before the tour on screen's, a team matched by TeamKey; a
// tour the team did not play is an empty cell. None: the columns stay as they are.
void AddEarlierTours(Results::Document& doc, const Standings& standings,
                     const std::vector<TourData>& earlier);
// The removed questions and the jury's answers, ruled or not, as lines under the standings.
void AddJuryNotes(Results::Document& doc, const std::vector<JuryRow>& rows);

// "Подсчёт: 18.12.2026 21:40", or empty when the table was not counted in this run.
QString CountedAtText(const QDateTime& when);
