// TFrmMain: the compute command, scoring and ranking.
#include "Unit1.h"

void TFrmMain::Image1Click() {}

bool TFrmMain::TableComplete() const {
    return true;
}

void TFrmMain::ComputeQuestionWeights() {}

void TFrmMain::ComputeTeamSums() {}

void TFrmMain::RankTeams(bool /*sortedOnPoints*/) {}

void TFrmMain::SortByColumn(quint8 /*col*/) {}

void TFrmMain::SwapTeamRows(quint8 /*a*/, quint8 /*b*/) {}
