// The order of places.
#include "Ranking.h"

#include <algorithm>
#include <numeric>
#include <tuple>

std::vector<int> RankOrder(const std::vector<TeamKeys>& teams, bool onPoints) {
    std::vector<int> order(teams.size());
    std::iota(order.begin(), order.end(), 0);
    auto keys = [&](int i) {
        const TeamKeys& t = teams[static_cast<std::size_t>(i)];
        return onPoints ? std::tuple(t.InTour, t.Rating, t.Total)
                        : std::tuple(t.Rating, t.InTour, t.Total);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys(a) > keys(b); });
    return order;
}
