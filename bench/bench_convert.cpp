// Times the conversion of a tournament of 255 teams and 250 questions, every team in the worst
// order, against the durable I/O it cannot avoid: reading the tournament file and writing as
// many bytes as the text holds, with the same atomic replace, the two timed in turn. Then the same
// for fewer teams, to show that the cost grows with the file. Run on demand: ./bench_convert
#include "TextFile.h"
#include "TourFormat.h"
#include "TourToText.h"
#include "WorstOrder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Bench;

namespace {

constexpr int kQuestions = 250;

struct Convert {
    qsizetype in = 0, out = 0;
    Figures reference, conversion, cpu, write;
    double ratio = 0; // the median of the runs' conversion / reference
};

Figures figuresOf(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

double msOf(const std::function<void()>& body) {
    QElapsedTimer t;
    t.start();
    body();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The reference and the conversion timed in turn within each run, the first of the two taking
// turns, so that a burst of other work on the disk falls on both alike.
void measureInTurn(Convert& c, const std::function<void()>& reference,
                   const std::function<void()>& conversion) {
    std::vector<double> ref, conv, ratios;
    for (int i = 0; i < Runs; ++i) {
        if (i % 2 == 0) {
            ref.push_back(msOf(reference));
            conv.push_back(msOf(conversion));
        } else {
            conv.push_back(msOf(conversion));
            ref.push_back(msOf(reference));
        }
        ratios.push_back(conv.back() / ref.back());
    }
    c.reference = figuresOf(ref);
    c.conversion = figuresOf(conv);
    c.ratio = figuresOf(ratios).median;
}

Convert measureConvert(const QTemporaryDir& dir, int teams) {
    const QString in = dir.filePath(QStringLiteral("cup%1.tour").arg(teams));
    const QString out = dir.filePath(QStringLiteral("cup%1.txt").arg(teams));
    const QString ref = dir.filePath(QStringLiteral("ref%1.txt").arg(teams));
    const QByteArray tour = TourFormat::Write(WorstOrderTour(teams, kQuestions));
    TextFile::Replace(in, tour);
    Convert c;
    c.in = tour.size();
    const QByteArray text = TourText(tour, '\t');
    c.out = text.size();
    const QByteArray sameSize(text.size(), 'x');
    measureInTurn(
        c,
        [&] {
            if (TextFile::ReadAll(in).size() != c.in)
                std::abort();
            TextFile::Replace(ref, sameSize);
        },
        [&] { ConvertTourFile(in, out, '\t'); });
    c.cpu = Measure([&] {
        if (TourText(TextFile::ReadAll(in), '\t').size() != c.out)
            std::abort();
    });
    c.write = Measure([&] { TextFile::Replace(ref, text); });
    return c;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const Convert c = measureConvert(dir, 255);
    std::printf("Tournament of 255 teams x %d questions, worst order: %lld bytes in, %lld bytes "
                "out; best of %d runs\n",
                kQuestions, static_cast<long long>(c.in), static_cast<long long>(c.out), Runs);
    Print("reference: durable read and write of the same bytes", c.reference);
    Print("conversion (ConvertTourFile, durable)", c.conversion);
    Print("  CPU part: read the file, make the text", c.cpu);
    Print("  one durable write of the text (one fsync)", c.write);
    std::printf("conversion / reference (best): %.2f (target: 3 or less), median of the runs' "
                "ratios %.2f; CPU part best %.3f ms (target: 1.5 or less) plus one fsync\n",
                c.conversion.best / c.reference.best, c.ratio, c.cpu.best);

    std::printf("\ngrowth, %d questions (best, ms):\n", kQuestions);
    std::printf("  %5s %9s %9s %10s %11s %9s %10s\n", "teams", "bytes in", "bytes out", "reference",
                "conversion", "CPU part", "CPU ms/MB");
    for (const int teams : {10, 60, 128, 255}) {
        const Convert g = measureConvert(dir, teams);
        std::printf("  %5d %9lld %9lld %10.3f %11.3f %9.3f %10.3f\n", teams,
                    static_cast<long long>(g.in), static_cast<long long>(g.out), g.reference.best,
                    g.conversion.best, g.cpu.best, g.cpu.best / (double(g.in) / (1 << 20)));
    }
    return 0;
}
