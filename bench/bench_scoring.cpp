// Times the compute command on tournaments of 10, 60, 128 and 255 teams with 250 questions,
// every team in the worst starting order: its processor time without the autosave (check,
// weights, sums, ranking) and with it (the whole command, the durable autosave included), and
// the resident memory after Load and compute of the largest one.
// Run on demand: QT_QPA_PLATFORM=offscreen ./bench_scoring
#include "MainWindow.h"
#include "TextFile.h"
#include "Tournament.h"
#include "WorstOrder.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr int kQuestions = 250;

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double wallMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Figures {
    double cpu = 1e300;  // best
    double wall = 1e300; // best
};

Figures measure(const std::function<void()>& setUp, const std::function<void()>& body) {
    Figures f;
    for (int i = 0; i < Bench::Runs; ++i) {
        setUp();
        const double c0 = cpuMs();
        const double w0 = wallMs();
        body();
        f.cpu = std::min(f.cpu, cpuMs() - c0);
        f.wall = std::min(f.wall, wallMs() - w0);
    }
    return f;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const long before = Bench::ResidentKb();
    TFrmMain window;
    FrmMain = &window;
    std::printf("compute, %d questions, worst order, best of %d runs (CPU = processor time)\n",
                kQuestions, Bench::Runs);
    std::printf("%6s %26s %34s\n", "teams", "without autosave", "with durable autosave");
    for (const int teams : {10, 60, 128, 255}) {
        const QString path = dir.filePath(QStringLiteral("t%1.tour").arg(teams));
        TextFile::Replace(path, TourFormat::Write(Bench::WorstOrderTour(teams, kQuestions)));
        auto load = [&] { window.LoadTournamentFile(path); };
        const Figures bare = measure(load, [&] {
            if (!window.TableComplete())
                std::abort();
            window.ComputeQuestionWeights();
            window.ComputeTeamSums();
            window.RankTeams(window.Settings().SortedOnPoints);
        });
        const Figures whole = measure(load, [&] { window.Image1Click(); });
        std::printf("%6d   CPU %7.3f ms wall %7.3f ms   CPU %7.3f ms wall %7.3f ms\n", teams,
                    bare.cpu, bare.wall, whole.cpu, whole.wall);
    }
    // Where the time goes on the largest table, step by step.
    const QString largest = dir.filePath(QStringLiteral("t255.tour"));
    auto loaded = [&] { window.LoadTournamentFile(largest); };
    auto weighed = [&] {
        loaded();
        window.ComputeQuestionWeights();
    };
    auto summed = [&] {
        weighed();
        window.ComputeTeamSums();
    };
    const Figures weights = measure(loaded, [&] { window.ComputeQuestionWeights(); });
    const Figures sums = measure(weighed, [&] { window.ComputeTeamSums(); });
    const Figures rank =
        measure(summed, [&] { window.RankTeams(window.Settings().SortedOnPoints); });
    // The count is one step of the history, which keeps the table as it was before it.
    const Figures step = measure(summed, [&] { window.Document().Recorded([] {}); });
    std::printf("255 teams, CPU by step: weights %.3f ms, sums %.3f ms, ranking %.3f ms, "
                "history step %.3f ms\n",
                weights.cpu, sums.cpu, rank.cpu, step.cpu);
    std::printf("resident: %ld KB before the window, %ld KB after Load and compute of 255 teams "
                "(+%ld KB)\n",
                before, Bench::ResidentKb(), Bench::ResidentKb() - before);
    FrmMain = nullptr;
    return 0;
}
