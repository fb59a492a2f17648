// Times the results document at 255 teams, 250 questions and 3 tours: the page, the CSV and the
// PDF. Run on demand: QT_QPA_PLATFORM=offscreen ./bench_results [folder]; with a folder, the
// three files are written there to be looked at, with a small evening's page and PDF beside.
#include "ResultsPdf.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kTeams = 255;
constexpr int kQuestions = 250;
constexpr int kTours = 3;
// The least time of these runs is the figure printed, so one run slowed by other programs does not
// count.
constexpr int kRuns = 3;

// A long evening with names as long as the file allows and ties all down the table.
Results::Document Evening() {
    Results::Document doc;
    doc.Name = QStringLiteral("Кубок города по интеллектуальным играм");
    doc.Complementary = QStringLiteral("Финал сезона, третий тур");
    doc.CountedAt = QStringLiteral("Подсчёт: 18.12.2026 21:40");
    for (int t = 1; t <= kTours; ++t)
        doc.TourHeaders << QStringLiteral("Тур %1").arg(t);
    for (int q = 0; q < kQuestions; ++q)
        doc.QuestionNumbers << QString::number(q + 1);
    // Sized before the loop below, which raises these counts by question index.
    doc.Takes.assign(kQuestions, 0);
    for (int i = 0; i < kTeams; ++i) {
        // Two neighbouring rows share a total that divides by three: rows 0 and 1 get 750, rows 2
        // and 3 get 747, and the last row, 254, gets 369. Each tour can then show total / 3 and
        // the three still add up.
        const int total = 3 * (kQuestions - i / 2);
        Results::Row r;
        // The pair that shares a total shares a place range: i = 2 and i = 3 both give 3 to 4. The
        // count of teams is odd, so the last row has no partner and its range is 255 to 255.
        r.Place = i % 2            ? Results::PlaceRange(i, i + 1)
                  : i + 1 < kTeams ? Results::PlaceRange(i + 1, i + 2)
                                   : Results::PlaceRange(i + 1, i + 1);
        r.Number = QString::number(i + 1);
        r.Name = QStringLiteral("Знатоки и любители загадок из клуба №%1").arg(i + 1);
        for (int t = 0; t < kTours; ++t)
            r.Tours << QString::number(total / 3);
        r.Total = QString::number(total);
        doc.Rows.push_back(r);
        Results::GridRow g{r.Number, r.Name, std::vector<bool>(kQuestions)};
        // Steps of 3 run through all remainders of 5, so each team takes 150 of the 250 questions,
        // in a pattern that shifts from row to row.
        for (int q = 0; q < kQuestions; ++q)
            if ((i * 7 + q * 3) % 5 < 3) {
                g.Taken[static_cast<std::size_t>(q)] = true;
                ++doc.Takes[static_cast<std::size_t>(q)];
            }
        doc.Grid.push_back(g);
    }
    return doc;
}

// A club's evening as it is looked at: 18 teams, 3 tours of 12 questions, shared places and a
// shootout settled across the third place.
Results::Document SmallEvening() {
    // The &, the angle brackets and the quotes have a meaning in HTML, so these names show whether
    // the page keeps them as text.
    static const char* const names[] = {
        "Сова Минервы",   "Квант",          "Ёжики в тумане",
        "Тихие омуты",    "Северный ветер", "Знатоки & Co",
        "Лига <смысла>",  "Пятый элемент",  "Бермудский треугольник",
        "Синие чулки",    "Долгий ящик",    "Команда \"Б\"",
        "Вечерний звон",  "Чёрный ящик",    "Мозговой штурм",
        "Кот Шрёдингера", "Эрудиты",        "Последний вопрос"};
    Results::Document doc;
    doc.Name = QStringLiteral("Кубок клуба «Интеллект»");
    doc.Complementary = QStringLiteral("Декабрьский вечер, три тура");
    doc.CountedAt = QStringLiteral("Подсчёт: 18.12.2026 21:40");
    doc.TourHeaders = {QStringLiteral("Тур 1"), QStringLiteral("Тур 2"), QStringLiteral("Тур 3")};
    // Runs parallel to places and names, 18 entries each, in falling order. Equal totals share a
    // range, as the three 22s do at 6–8; the two 25s stand apart as 3 and 4 because of the
    // shootout.
    const int totals[] = {30, 28, 25, 25, 24, 22, 22, 22, 20, 19, 17, 17, 15, 14, 12, 10, 9, 6};
    const char* const places[] = {"1",  "2",     "3",     "4",  "5",  "6–8", "6–8", "6–8", "9",
                                  "10", "11–12", "11–12", "13", "14", "15",  "16",  "17",  "18"};
    // The grid holds the third tour alone: questions 25 to 36, after two tours of 12.
    for (int q = 0; q < 12; ++q)
        doc.QuestionNumbers << QString::number(q + 25);
    doc.Takes.assign(12, 0);
    for (int i = 0; i < 18; ++i) {
        Results::Row r;
        r.Place = QString::fromUtf8(places[i]);
        // 7 and 18 have no common factor, so the numbers are a shuffle of 1 to 18 without repeats:
        // 1, 8, 15, 4 and so on.
        r.Number = QString::number((i * 7) % 18 + 1);
        r.Name = QString::fromUtf8(names[i]);
        // The third tour is fixed first and the other two split what is left, the odd point going
        // to the first. For 30 points: t3 = 11, t1 = 10, and 9 remain for the second, so the row
        // adds up to its total.
        const int t3 = std::min(12, totals[i] / 3 + (i % 3 == 0 ? 1 : 0));
        const int t1 = (totals[i] - t3 + 1) / 2;
        r.Tours = {QString::number(t1), QString::number(totals[i] - t3 - t1), QString::number(t3)};
        r.Total = QString::number(totals[i]);
        if (i == 2 || i == 3)
            r.Shootout = Results::ShootoutDoneText();
        doc.Rows.push_back(r);
        Results::GridRow g{r.Number, r.Name, std::vector<bool>(12)};
        // Stops at t3 marks, so the grid row agrees with the third tour's score. The condition
        // lets through 12 - i / 3 of the 12 questions, which is enough for each row: the last one
        // needs 2 and has 7 to choose from.
        for (int q = 0, took = 0; q < 12 && took < t3; ++q)
            if ((q * 5 + i) % 12 < 12 - i / 3) {
                g.Taken[static_cast<std::size_t>(q)] = true;
                ++doc.Takes[static_cast<std::size_t>(q)];
                ++took;
            }
        doc.Grid.push_back(g);
    }
    return doc;
}

double best(const std::function<void()>& body) {
    // Larger than any real time, so the first run replaces it.
    double out = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        body();
        out = std::min(out, static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return out;
}

// A short write counts as a failure too. It is only reported: the remaining files are still tried
// and the exit code stays 0.
void save(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::printf("could not write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char* argv[]) {
    // Must come before the application object, which picks its platform plugin when constructed. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Results::Document doc = Evening();
    QByteArray html, csv, pdf;
    std::printf("results, %d teams x %d questions x %d tours, best of %d runs (wall clock)\n",
                kTeams, kQuestions, kTours, kRuns);
    const double htmlMs = best([&] { html = Results::Html(doc); });
    std::printf("  page (HTML)   %8.1f ms  (%lld bytes; target 200 ms)\n", htmlMs,
                static_cast<long long>(html.size()));
    const double csvMs = best([&] { csv = Results::Csv(doc); });
    std::printf("  CSV           %8.1f ms  (%lld bytes)\n", csvMs,
                static_cast<long long>(csv.size()));
    int pages = 0;
    const double pdfMs = best([&] {
        // The callback overwrites pages at each call, so the last total reported is the one
        // printed.
        pdf = Results::Pdf(doc, [&](int, int total) {
            pages = total;
            return true;
        });
    });
    std::printf("  PDF           %8.1f ms  (%lld bytes; target 2000 ms)\n", pdfMs,
                static_cast<long long>(pdf.size()));
    std::printf("  PDF pages     %8d\n", pages);
    if (argc > 1) {
        // The folder must already exist, as opening a file for writing does not create it.
        const QString folder = QString::fromLocal8Bit(argv[1]);
        save(folder + QStringLiteral("/results.html"), html);
        save(folder + QStringLiteral("/results.csv"), csv);
        save(folder + QStringLiteral("/results.pdf"), pdf);
        // Built and rendered outside the timed runs, so it does not affect the figures above.
        const Results::Document small = SmallEvening();
        save(folder + QStringLiteral("/evening.html"), Results::Html(small));
        save(folder + QStringLiteral("/evening.pdf"), Results::Pdf(small));
    }
    return 0;
}
