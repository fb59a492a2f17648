// TFrmMain: the View menu, and the standings it publishes to the hall screen and to the
// question headers' tooltips after a count, Load, Continue or Restore.
#include "MainWindow.h"

#include "Application.h"
#include "HallWindow.h"
#include "ScoreSheet.h"
#include "Standings.h"
#include "StringGridModel.h"
#include "Tournament.h"
#include "Widgets.h"

#include <QLabel>
#include <QMenuBar>

void TFrmMain::CreateViewMenu() {
    published_ = std::make_unique<Standings>();
    NView = MM->addMenu(QStringLiteral("&Вид"));
    NView->setObjectName(QStringLiteral("NView"));
    NView->menuAction()->setObjectName(QStringLiteral("NViewItem"));

    NHall = new QAction(QStringLiteral("Табло для зала"), this);
    NHall->setObjectName(QStringLiteral("NHall"));
    NHall->setCheckable(true);
    NHall->setShortcut(QKeySequence(Qt::Key_F8));
    connect(NHall, &QAction::triggered, this, &TFrmMain::NHallClick);

    NHallFreeze = new QAction(QStringLiteral("Не обновлять табло"), this);
    NHallFreeze->setObjectName(QStringLiteral("NHallFreeze"));
    NHallFreeze->setCheckable(true);
    connect(NHallFreeze, &QAction::triggered, this, &TFrmMain::NHallFreezeClick);

    NView->addActions({NHall, NHallFreeze});
}

const Standings& TFrmMain::PublishedStandings() const {
    return *published_;
}

void TFrmMain::PublishStandings(bool withTakes) {
    const quint64 serial = published_->Serial + 1;
    *published_ = TakeStandings(Cells(), Kernel(), settings_.SortedOnPoints, withTakes);
    published_->Serial = serial;
    published_->Name = Document().Name();
    published_->Complementary = Document().Complementary();

    // The question headers say what each question did; after Continue there is nothing yet.
    std::vector<QString> tips;
    if (published_->HasTakes()) {
        const int teams = published_->TeamCount();
        tips.resize(static_cast<std::size_t>(ScoreSheet::FirstQuestionCol) +
                    published_->Takes.size());
        for (std::size_t q = 0; q < published_->Takes.size(); ++q)
            tips[ScoreSheet::FirstQuestionCol + q] = TakesText(published_->Takes[q], teams);
    }
    Cells().SetHeaderToolTips(std::move(tips));

    if (FrmHall && !NHallFreeze->isChecked())
        FrmHall->ShowStandings(*published_);
}

void TFrmMain::NHallClick() {
    Application::Run([this] {
        if (!NHall->isChecked()) {
            if (FrmHall)
                FrmHall->hide();
            return;
        }
        if (!FrmHall) {
            FrmHall = new TFrmHall(this);
            FrmHall->FollowFormColor(settings_.FormColor);
            connect(FrmHall, &TFrmHall::Closed, this, [this] { NHall->setChecked(false); });
            if (published_->Serial == 0) { // nothing counted yet: the headings alone
                published_->Name = Document().Name();
                published_->Complementary = Document().Complementary();
            }
            FrmHall->ShowStandings(*published_);
        }
        FrmHall->Open();
    });
}

void TFrmMain::NHallFreezeClick() {
    Application::Run([this] {
        if (FrmHall && !NHallFreeze->isChecked())
            FrmHall->ShowStandings(*published_);
    });
}
