// Times a tournament of 255 teams and 250 questions, every team in the worst starting order:
// Load, the compute command with its autosave, and Save, against reading the same file and
// splitting it into lines. Run on demand: QT_QPA_PLATFORM=offscreen ./bench_tournament
#include "CodePage.h"
#include "StringGridModel.h"
#include "TextFile.h"
#include "TourFormat.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kTeams = 255;
constexpr int kQuestions = 250;
constexpr int kRuns = 15;

// Team r answers the first r * 250 / 255 questions, so the best team stands last and the
// ranking has to turn the whole table round.
TourData worstOrderTour() {
    TourData tour;
    tour.Name = QStringLiteral("Кубок производительности");
    tour.Complementary = QStringLiteral("255 команд, 250 вопросов");
    tour.Link = QStringLiteral("www.example.org");
    tour.TeamCount = kTeams;
    tour.QuestionCount = kQuestions;
    for (int r = 1; r <= kTeams; ++r) {
        TourTeam t;
        t.Name = QStringLiteral("Команда номер %1").arg(r);
        t.Number = QString::number(r);
        const int answered = r * kQuestions / kTeams;
        t.Marks.assign(kQuestions, false);
        std::fill_n(t.Marks.begin(), answered, true);
        t.Amount = QString::number(answered);
        t.AllAmount = QString::number(answered + 7);
        t.Rating = QString::number(answered * 3);
        tour.Teams.push_back(std::move(t));
    }
    return tour;
}

struct Figures {
    double best = 1e300;
    double median = 0;
};

Figures measure(const std::function<void()>& setUp, const std::function<void()>& body) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        setUp();
        QElapsedTimer t;
        t.start();
        body();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

void print(const char* what, const Figures& f) {
    std::printf("%-44s best %7.2f ms   median %7.2f ms\n", what, f.best, f.median);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString tourPath = dir.filePath(QStringLiteral("bench.tour"));
    const QString savePath = dir.filePath(QStringLiteral("saved.tour"));
    const QByteArray bytes = TourFormat::Write(worstOrderTour());
    TextFile::Replace(tourPath, bytes);
    std::printf("file: %d teams, %d questions, %lld bytes, %d runs each\n", kTeams, kQuestions,
                static_cast<long long>(bytes.size()), kRuns);

    auto noSetUp = [] {};
    qsizetype lines = 0;
    const Figures reference = measure(noSetUp, [&] {
        const QString text = CodePage::Decode(TextFile::ReadAll(tourPath));
        lines = text.split(QStringLiteral("\r\n")).size();
    });
    print("reference: read file, split into lines", reference);

    TourData parsed;
    print("TourFormat::Read (no window)", measure(noSetUp, [&] {
              TourFormat::Read(TextFile::ReadAll(tourPath), TourFormat::ReadPart::Whole, parsed);
          }));
    print("TourFormat::Write (no window)",
          measure(noSetUp, [&] { (void)TourFormat::Write(parsed); }));

    TFrmMain window;
    FrmMain = &window;
    const Figures load = measure(noSetUp, [&] { window.LoadTournamentFile(tourPath); });
    print("Load (LoadTournamentFile)", load);
    VisualSorted = true;
    SortedOnPoints = true;
    print("compute (Image1Click, with autosave)",
          measure([&] { window.LoadTournamentFile(tourPath); }, [&] { window.Image1Click(); }));
    print("Save (WriteTournamentFile)",
          measure(noSetUp, [&] { window.WriteTournamentFile(savePath); }));
    std::printf("lines in file: %lld; Load / reference (medians): %.1f\n",
                static_cast<long long>(lines), load.median / reference.median);
    FrmMain = nullptr;
    return 0;
}
