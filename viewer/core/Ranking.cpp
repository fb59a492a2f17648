// The order of places.
#include "Ranking.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace {

// Orders teams by comparing tuples of their three sums, so the position of a sum in the tuple is
// its priority. RankOrder sorts indices by these tuples and leaves the teams themselves in place;
// PlacesByTourTip reuses it with the total first to compare the hall's order with the table's.
auto Keys(const TeamKeys& t, bool onPoints, bool byTotal) {
    if (byTotal)
        return onPoints ? std::tuple(t.Total, t.InTour, t.Rating)
                        : std::tuple(t.Total, t.Rating, t.InTour);
    return onPoints ? std::tuple(t.InTour, t.Rating, t.Total)
                    : std::tuple(t.Rating, t.InTour, t.Total);
}

} // namespace

std::vector<int> RankOrder(const std::vector<TeamKeys>& teams, bool onPoints, bool byTotal) {
    std::vector<int> order(teams.size());
    std::iota(order.begin(), order.end(), 0);
    auto keys = [&](int i) { return Keys(teams[static_cast<std::size_t>(i)], onPoints, byTotal); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys(a) > keys(b); });
    return order;
}

QString PlacesByTourTip(const std::vector<TeamKeys>& rows, bool onPoints) {
    // The hall's places: by the total first, teams equal on all three keys sharing theirs.
    const std::vector<int> hall = RankOrder(rows, onPoints, true);
    for (std::size_t first = 0; first < hall.size();) {
        const auto keys = [&](std::size_t i) {
            return Keys(rows[static_cast<std::size_t>(hall[i])], onPoints, true);
        };
        std::size_t end = first + 1;
        while (end < hall.size() && keys(end) == keys(first))
            ++end;
        for (std::size_t i = first; i < end; ++i) {
            const auto row = static_cast<std::size_t>(hall[i]);
            // The group holds hall positions first to end - 1, and a team agrees if its table row
            // lies in that span. With first 0 and end 2, rows 0 and 1 agree in either order, while
            // row 2 brings the tip.
            if (row < first || row >= end)
                return QStringLiteral("Места по туру; на табло — по сумме");
        }
        first = end;
    }
    return {};
}
