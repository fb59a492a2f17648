// Times the question table of a long evening: ten tour files of 255 teams and 25 questions
// matched to a 300-row template and written as XLSX and as CSV, and the reading of a 300-row
// XLSX template. Run on demand: ./bench_rating
#include "RatingTable.h"
#include "TextFile.h"
#include "WorstOrder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace Bench;

namespace {

constexpr int kTours = 10;
constexpr int kTeams = 255;
constexpr int kQuestions = 25;
constexpr int kTemplateRows = 300;

QString teamName(int i) {
    return QStringLiteral("Команда «Знатоки» № %1").arg(i);
}

TourData tour(int t) {
    TourData d;
    d.Name = QStringLiteral("Вечер");
    d.TeamCount = quint8(kTeams);
    d.QuestionCount = quint8(kQuestions);
    for (int i = 0; i < kTeams; ++i) {
        TourTeam team;
        // Each tour lists the teams in another order, as their places put them.
        const int n = (i * 7 + t * 31) % kTeams;
        team.Name = teamName(n);
        team.Number = QString::number(1000 + n);
        team.Amount = team.AllAmount = team.Rating = QStringLiteral("0");
        for (int q = 0; q < kQuestions; ++q)
            team.Marks.push_back((n + q + t) % 3 == 0);
        d.Teams.push_back(std::move(team));
    }
    return d;
}

RatingTemplate makeTemplate() {
    RatingTemplate t;
    for (int i = 0; i < kTemplateRows; ++i)
        t.Rows.push_back({QString::number(50000 + i), teamName(kTemplateRows - 1 - i),
                          QStringLiteral("Город %1").arg(i % 40)});
    return t;
}

// Processor time of the whole process as well as the wall clock: on a busy machine the wall
// clock counts other programs' turns too.
double cpuMs() {
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

void Timed(const char* what, const std::function<void()>& body) {
    std::vector<double> cpu;
    const Figures wall = Measure([&] {
        const double start = cpuMs();
        body();
        cpu.push_back(cpuMs() - start);
    });
    std::sort(cpu.begin(), cpu.end());
    std::printf("  %-46s wall best %7.1f median %7.1f ms | processor best %7.1f median %7.1f ms\n",
                what, wall.best, wall.median, cpu.front(), cpu[cpu.size() / 2]);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::vector<RatingTour> tours;
    for (int t = 0; t < kTours; ++t)
        tours.push_back({dir.filePath(QStringLiteral("%1.tour").arg(t + 1)), tour(t)});
    const RatingTemplate tmpl = makeTemplate();
    // The template as the program itself would write it is a 300-row workbook like the site's.
    RatingSheet templateSheet;
    templateSheet.Rows.push_back({{RatingCell::Text, 0, QStringLiteral("Team ID")},
                                  {RatingCell::Text, 0, QStringLiteral("Название")},
                                  {RatingCell::Text, 0, QStringLiteral("Город")}});
    for (const RatingRow& r : tmpl.Rows)
        templateSheet.Rows.push_back({{RatingCell::Number, r.Id.toDouble(), {}},
                                      {RatingCell::Text, 0, r.Name},
                                      {RatingCell::Text, 0, r.City}});
    const QByteArray templateBook = RatingXlsx(templateSheet);

    std::printf("Question table: %d tours x %d teams x %d questions, %d-row template\n", kTours,
                kTeams, kQuestions, kTemplateRows);
    Timed("read the 300-row XLSX template (<= 50 ms)", [&] {
        if (ReadXlsxTemplate(templateBook).Rows.size() != std::size_t(kTemplateRows))
            std::abort();
    });
    Timed("match and build the sheet (all questions)",
          [&] { BuildRatingSheet(PlanRating(tours, tmpl), RatingLayout::AllQuestions); });
    for (const auto& [name, layout] : {std::pair{"all questions", RatingLayout::AllQuestions},
                                       std::pair{"by tours", RatingLayout::ByTours}}) {
        for (const char* ext : {"xlsx", "csv"}) {
            const QString out = dir.filePath(QStringLiteral("table.%1").arg(QLatin1String(ext)));
            const QByteArray label =
                QByteArray("match and write, ") + name + ", " + ext + " (<= 100 ms)";
            Timed(label.constData(), [&] {
                const RatingSheet sheet = BuildRatingSheet(PlanRating(tours, tmpl), layout);
                WriteRatingSheet(sheet, out, {}, {});
            });
        }
    }
    return 0;
}
