// TFrmMain: the compute command, scoring and ranking.
#include "MainWindow.h"

#include "Application.h"
#include "GridEditing.h"
#include "ScoreSheet.h"
#include "TourFormat.h"

void TFrmMain::Image1Click() {
    CommitOpenEditor(SGd);
    Application::Run([this] {
        if (!TableComplete()) {
            Application::ShowMessage(QStringLiteral("Таблица не заполнена, либо заполнена неверно"),
                                     QStringLiteral("Плохая новость"));
            return;
        }
        // Names that would lose or mix teams in the autosave are refused before anything changes.
        if (!TeamNamesFitFile(TourFormat::NameUse::ReadBack))
            return;
        ComputeQuestionWeights();
        ComputeTeamSums();
        if (settings_.VisualSorted)
            RankTeams(settings_.SortedOnPoints);
        // Published before the autosave, whose failure does not undo the count.
        PublishStandings(true);
        AutoSaveTournament();
        TableCovered(false);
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

void TFrmMain::SortByColumn(quint8 col) {
    Sheet().SortByColumn(col);
}

void TFrmMain::SwapTeamRows(quint8 a, quint8 b) {
    Sheet().SwapRows(a, b);
}
