// Times the hall screen at 255 teams and 250 questions, full screen at 1920 x 1080: its update
// after a count (the snapshot, the tooltips and the screen's own layout), the painting of a
// page, and the compute command with the screen closed and open.
// Run on demand: QT_QPA_PLATFORM=offscreen ./bench_hall
#include "HallWindow.h"
#include "MainWindow.h"
#include "Standings.h"
#include "TextFile.h"
#include "WorstOrder.h"

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr int kTeams = 255;
constexpr int kQuestions = 250;

// Best processor time of Bench::Runs runs, in milliseconds: on a busy machine the wall clock
// also counts other programs' turns. (On Windows clock() is the wall clock.)
double best(const std::function<void()>& setUp, const std::function<void()>& body) {
    double out = 1e300;
    for (int i = 0; i < Bench::Runs; ++i) {
        setUp();
        const std::clock_t c0 = std::clock();
        body();
        out = std::min(out, 1e3 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC);
    }
    return out;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    TFrmMain window;
    FrmMain = &window;
    const QString path = dir.filePath(QStringLiteral("t.tour"));
    TextFile::Replace(path, TourFormat::Write(Bench::WorstOrderTour(kTeams, kQuestions)));
    auto load = [&] { window.LoadTournamentFile(path); };
    auto nothing = [] {};

    std::printf("hall screen, %d teams x %d questions, best of %d runs (processor time)\n", kTeams,
                kQuestions, Bench::Runs);
    for (const bool onPoints : {true, false}) {
        ViewerSettings settings = window.SettingsInForce();
        settings.SortedOnPoints = onPoints;
        window.UseSettings(settings);
        window.NHall->setChecked(false);
        if (FrmHall)
            FrmHall->hide();
        const double closed = best(load, [&] { window.Image1Click(); });

        window.NHall->setChecked(true);
        window.NHallClick();
        TFrmHall* hall = FrmHall;
        hall->setGeometry(0, 0, 1920, 1080); // as full screen on a 1920 x 1080 projector
        QApplication::processEvents();
        const double open = best(load, [&] { window.Image1Click(); });
        load();
        window.Image1Click();
        const double publish = best(nothing, [&] { window.PublishStandings(true); });
        const Standings published = window.PublishedStandings();
        const double update = best(nothing, [&] { hall->ShowStandings(published); });
        QPixmap page(hall->size());
        hall->render(&page); // glyphs cached, as after the first page shown
        const double paint = best(nothing, [&] { hall->render(&page); });
        QPixmap table(hall->SGdHall->size());
        const double paintTable = best(nothing, [&] { hall->SGdHall->render(&table); });
        std::printf("ranked by %s: %d pages of %d rows, rows %d px\n",
                    onPoints ? "questions" : "rating", hall->PageCount(), hall->RowsPerPage(),
                    hall->RowHeight());
        std::printf("  compute command, hall closed   %8.3f ms\n", closed);
        std::printf("  compute command, hall open     %8.3f ms\n", open);
        std::printf("  publication after a count      %8.3f ms  (snapshot, tooltips, hall)\n",
                    publish);
        std::printf("  hall update alone              %8.3f ms\n", update);
        std::printf("  paint a page, whole screen     %8.3f ms\n", paint);
        std::printf("  paint a page, standings table  %8.3f ms\n", paintTable);
    }
    return 0;
}
