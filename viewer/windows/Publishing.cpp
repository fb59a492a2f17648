// TFrmMain: the View menu, and the standings it publishes to the hall screen and to the
// question headers' tooltips after a count, Load, Continue or Restore.
#include "MainWindow.h"

#include "Application.h"
#include "HallWindow.h"
#include "Standings.h"
#include "Tournament.h"
#include "WebServer.h"
#include "Widgets.h"

#include <QLabel>
#include <QMenuBar>

void TFrmMain::CreateViewMenu() {
    connect(&Document(), &Tournament::StandingsPublished, this, &TFrmMain::ShowPublished);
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

    CreateWebShare();
    NView->addActions({NHall, NHallFreeze, NWebShare});
}

const Standings& TFrmMain::PublishedStandings() const {
    return Document().Published();
}

void TFrmMain::PublishStandings(bool withTakes) {
    Document().Publish(withTakes);
}

void TFrmMain::ShowPublished() {
    publishedAt_ = QDateTime::currentDateTime();
    if (FrmHall && !NHallFreeze->isChecked())
        FrmHall->ShowStandings(Document().Published());
    PublishToWeb(); // kept as it was while frozen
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
            FrmHall->addAction(NHall); // F8 from the hall as well
            FrmHall->FollowFormColor(settings_.FormColor);
            connect(FrmHall, &TFrmHall::Closed, this, [this] { NHall->setChecked(false); });
            Standings shown = Document().Published();
            if (shown.Serial == 0) { // nothing counted yet: the headings alone
                shown.Name = Document().Name();
                shown.Complementary = Document().Complementary();
            }
            FrmHall->ShowStandings(shown);
            ShowWebShare(); // the address beside the table while the phones are shared
        }
        FrmHall->Open();
    });
}

void TFrmMain::NHallFreezeClick() {
    Application::Run([this] {
        if (FrmHall && !NHallFreeze->isChecked())
            FrmHall->ShowStandings(Document().Published());
        if (web_) {
            web_->SetFrozen(NHallFreeze->isChecked());
            PublishToWeb();
        }
    });
}
