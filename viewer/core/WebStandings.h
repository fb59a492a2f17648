// The standings as the players' phones read them: the JSON of a published snapshot, and the
// page with its own script and style that shows it. No window and no network: the server
// (WebServer) serves these bytes as they are.
#pragma once

#include <QByteArray>
#include <QDateTime>

struct Standings;

namespace WebStandings {

// UTF-8 JSON: tournament, counted (local time, "" before the first count), frozen, questions
// and rows (place, number, name, inTour, total, rating where the ranking goes by rating, and
// marks: one '1' or '0' per question of the tour).
QByteArray Json(const Standings& standings, const QDateTime& counted, bool frozen);

// The page and what it loads, fixed texts: everything shown comes from the JSON, set as text.
const QByteArray& Page();
const QByteArray& Script();
const QByteArray& Style();

} // namespace WebStandings
