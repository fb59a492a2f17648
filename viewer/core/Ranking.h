// The order of places, without any window: one stable sort on the three keys.
#pragma once

#include <QtGlobal>
#include <vector>

struct TeamKeys {
    qint64 InTour = 0;
    qint64 Rating = 0;
    qint64 Total = 0;
};

// Positions of `teams` in the order of places: larger keys first, the first key being the
// in-tour count (onPoints) or the rating, then the other one, then the total. Teams equal in
// all three keep the order they had.
std::vector<int> RankOrder(const std::vector<TeamKeys>& teams, bool onPoints);
