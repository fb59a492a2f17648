// TFrmMain: the compute command, scoring and ranking.
#include "MainWindow.h"

#include "Application.h"
#include "GridEditing.h"
#include "ScoreSheet.h"
#include "Tournament.h"

void TFrmMain::Image1Click() {
    CommitOpenEditor(SGd);
    Application::Run([this] {
        const Outcome counted = Document().Count();
        if (!counted.Done())
            Application::ShowMessage(counted.Text, counted.Caption);
    });
}

// The designed operations, each a thin call into the score sheet.

bool TFrmMain::TableComplete() const {
    return Sheet().Complete();
}

void TFrmMain::ComputeQuestionWeights() {
    Sheet().ComputeWeights();
}

void TFrmMain::ComputeTeamSums() {
    Sheet().ComputeSums();
}

void TFrmMain::RankTeams(bool sortedOnPoints) {
    Sheet().Rank(sortedOnPoints);
}
