// Times a full repaint of the results table at 255 teams and 250 questions, every cell filled.
// Run on demand: QT_QPA_PLATFORM=offscreen ./bench_grid. Times are the processor time of the
// painting thread; the wall-clock median beside them depends on what else the machine runs.
// With "--picture FILE TEAMS QUESTIONS [ROW COL]" it saves the table as drawn instead (a team
// list, marks, a selection and the current cell; scrolled to show ROW and COL), to compare
// how it looks across changes.
#include "GameTable.h"
#include "MainWindow.h"
#include "StringGridModel.h"
#include "Widgets.h"
#include "WorstOrder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr int kRuns = 25;

struct Figures {
    double best = 0;
    double median = 0;
    double wallMedian = 0;
};

Figures measure(const std::function<void()>& body) {
    std::vector<double> cpu;
    std::vector<double> wall;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        const double start = Bench::ThreadMs();
        body();
        cpu.push_back(Bench::ThreadMs() - start);
        wall.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    return {cpu.front(), cpu[cpu.size() / 2], wall[wall.size() / 2]};
}

void print(const char* what, const Figures& f) {
    std::printf("%-44s best %6.2f ms  median %6.2f ms  (wall median %6.2f ms)\n", what, f.best,
                f.median, f.wallMedian);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TFrmMain window;
    FrmMain = &window;
    window.SetAlphaBlend(false);
    window.show();
    window.activateWindow();
    QApplication::processEvents();

    const QStringList args = QApplication::arguments();
    if (args.size() >= 5 && args.at(1) == QLatin1String("--picture")) {
        Bench::FillTable(window.Document(), args.at(3).toInt(), args.at(4).toInt());
        TStringGrid* grid = window.SGd;
        grid->setFocus();
        QAbstractItemModel* m = grid->model();
        grid->setCurrentIndex(m->index(3, 2));
        grid->selectionModel()->select(QItemSelection(m->index(5, 3), m->index(7, 6)),
                                       QItemSelectionModel::ClearAndSelect);
        if (args.size() >= 7)
            grid->scrollTo(m->index(args.at(5).toInt(), args.at(6).toInt()));
        QApplication::processEvents();
        // Taken from the window, as the screen shows it (the window is opaque).
        const QRect area(grid->mapTo(&window, QPoint(0, 0)), grid->size());
        const bool saved = window.grab(area).toImage().save(args.at(2));
        FrmMain = nullptr;
        return saved ? 0 : 1;
    }

    constexpr int teams = 255;
    constexpr int questions = 250;
    Bench::FillTable(window.Document(), teams, questions);
    QApplication::processEvents();
    std::printf("table: %d teams, %d questions, grid %dx%d px, %d runs each\n", teams, questions,
                window.SGd->width(), window.SGd->height(), kRuns);
    print("repaint of the table's viewport", measure([&] { window.SGd->viewport()->repaint(); }));
    print("grab of the whole table (fixed cells too)", measure([&] { (void)window.SGd->grab(); }));
    print("scroll one team down and back", measure([&] {
              window.SGd->verticalScrollBar()->setValue(1);
              window.SGd->viewport()->repaint();
              window.SGd->verticalScrollBar()->setValue(0);
              window.SGd->viewport()->repaint();
          }));
    // What the same repaint costs with the team rows empty: the part no cell text takes.
    window.SGd->verticalScrollBar()->setValue(0);
    window.SetUpTable();
    QApplication::processEvents();
    print("repaint, team rows empty", measure([&] { window.SGd->viewport()->repaint(); }));
    FrmMain = nullptr;
    return 0;
}
