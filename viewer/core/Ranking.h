// The order of places, without any window: one stable sort on the three keys.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

struct TeamKeys {
    qint64 InTour = 0;
    qint64 Rating = 0;
    qint64 Total = 0;
};

// Positions of `teams` in the order of places: larger keys first, the first key being the
// in-tour count (onPoints) or the rating, then the other one, then the total. Teams equal in
// all three keep the order they had. `byTotal` puts the total first, then the other two in the
// same order, as the hall screen orders the teams.
std::vector<int> RankOrder(const std::vector<TeamKeys>& teams, bool onPoints, bool byTotal = false);

// The place column's header tooltip for teams standing in the table in the order of `rows`
// (row 1 first), ranked by the tour: it says the hall ranks by the total when some team's place
// in the table is none of the places it holds or shares there. Empty when the two agree.
QString PlacesByTourTip(const std::vector<TeamKeys>& rows, bool onPoints);
