// The results of the table as the hall screen has them: the published standings made into the
// results document the page, the PDF and the print are written from.
#pragma once

#include "Results.h"

#include <QDateTime>

struct Standings;

// The standings by total with their places ("3–5" where shared), one tour column (the in-tour
// count: "Тур 1" when no team carried a total into the tour, else "Тур", as the earlier tours
// are not known here), "Всего", "Рейт." when `byRating`, and the tour's grid where the standings
// have its takes.
Results::Document TableResults(const Standings& standings, bool byRating);

// "Подсчёт: 18.12.2026 21:40", or empty when the table was not counted in this run.
QString CountedAtText(const QDateTime& when);
