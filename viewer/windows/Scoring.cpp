// TFrmMain: the compute command, scoring and ranking.
#include "MainWindow.h"

#include "Application.h"
#include "CellEdits.h"
#include "GridEditing.h"
#include "ScoreSheet.h"
#include "Tournament.h"
#include "Widgets.h"

#include <QLabel>

void TFrmMain::Image1Click() {
    CommitOpenEditor(SGd);
    Application::Run([this] {
        const Outcome counted = Document().Count();
        if (!counted.Done()) {
            Application::ShowMessage(counted.Text, counted.Caption);
            return;
        }
        ShowCountLine();
    });
}

// Says what the count took as answers, and how many of them read as misses: a "0" or "-" typed
// for a miss counts, and the operator sees it before the places are announced.
void TFrmMain::ShowCountLine() {
    int taken = 0;
    int missLike = 0;
    const int questions = Kernel().QuestionCount;
    for (int r = 1; r <= Kernel().TeamCount; ++r) {
        const TeamRecord& team = Document().Team(r);
        for (int q = 0; q < questions; ++q) {
            if (!team.Took(q))
                continue;
            ++taken;
            if (team.HasMarkTexts() && CellEdits::LooksLikeMiss(team.Mark(q)))
                ++missLike;
        }
    }
    QString line = QStringLiteral("Подсчёт: взятых ответов — %1").arg(taken);
    if (missLike > 0)
        line += QStringLiteral(", из них «0» или «-»: %1").arg(missLike);
    line += u'.';
    // A shootout the count undid: the operator learns it with the count.
    if (!Document().CountNote().isEmpty())
        line += u' ' + Document().CountNote();
    LblCount->setText(line);
    LblCount->setToolTip(missLike > 0 ? CellEdits::LooksLikeMissTip() : QString());
    SetPaletteColor(LblCount, QPalette::WindowText, missLike > 0 ? QColor(176, 0, 0) : Qt::black);
    LblCount->adjustSize();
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
