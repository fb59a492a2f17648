// The evening's results from its tour files: each tour's count recounted from that tour's own
// marks, the totals summed from them, places by total, and the last tour's grid.
#pragma once

#include "RatingTable.h"
#include "Results.h"

// The standings of the teams of `plan` (one team per name across the tours): a column per tour
// ("Тур 1", ...) with the questions it took there (empty where it did not play), "Всего", places
// by total shared where equal, unless the last tour's file holds a shootout of exactly the tied
// teams, whose order then gives them their places ("П"). The grid is the last tour's. The teams
// whose carried totals (the total a tour's file stores) disagree with the recount go to
// `disagreeing`, when given.
Results::Document EveningResults(const RatingPlan& plan, QStringList* disagreeing = nullptr);
