// Times the viewer's file commands on a tournament of 255 teams and 250 questions, every team in
// the worst starting order: Load, the compute command with its autosave, and Save, against
// reading the same file and decoding it to text; then the same for fewer teams, to show that
// the cost grows with the file. The document alone, as no window takes part: ./bench_tournament
#include "CodePage.h"
#include "TextFile.h"
#include "TourFormat.h"
#include "Tournament.h"
#include "WorstOrder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace Bench;

namespace {

constexpr int kQuestions = 250;

// A cut-off file is never asked about here: the benchmark's files are whole.
struct NoQuestions : TournamentQuestions {
    bool ReadIncompleteFile(const QString&) override { return true; }
};

bool load(Tournament& doc, const QString& path) {
    NoQuestions ask;
    return doc.Load(path, ask).Done();
}

struct Sizes {
    Figures reference, load, saveCpu, save, write;
};

// Load and Save of one tournament, each beside its reference, in this process.
Sizes measureFile(Tournament& doc, const QString& tourPath, const QString& savePath) {
    Sizes s;
    s.reference = Measure([&] {
        if (CodePage::Decode(TextFile::ReadAll(tourPath)).isEmpty())
            std::abort();
    });
    s.load = Measure([&] {
        if (!load(doc, tourPath))
            std::abort();
    });
    s.saveCpu = Measure([&] { (void)doc.FileBytes(); });
    s.save = Measure([&] { doc.Write(savePath); });
    const QByteArray bytes = doc.FileBytes();
    s.write = Measure([&] { TextFile::Replace(savePath, bytes); });
    return s;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString tourPath = dir.filePath(QStringLiteral("bench.tour"));
    const QString savePath = dir.filePath(QStringLiteral("saved.tour"));
    const QByteArray bytes = TourFormat::Write(WorstOrderTour(255, kQuestions));
    TextFile::Replace(tourPath, bytes);
    std::printf("file: 255 teams, %d questions, worst order, %lld bytes; best of %d runs\n",
                kQuestions, static_cast<long long>(bytes.size()), Runs);

    Tournament doc;
    const long rssBefore = ResidentKb();
    load(doc, tourPath);
    (void)doc.Count();
    const long rssAfter = ResidentKb();

    const Sizes big = measureFile(doc, tourPath, savePath);
    Print("reference: read the file, decode it to text", big.reference);
    Print("Load (Tournament::Load)", big.load);
    TourData parsed;
    Print("  of it, TourFormat::Read", Measure([&] {
              TourFormat::Read(TextFile::ReadAll(tourPath), TourFormat::ReadPart::Whole, parsed);
          }));
    Print("compute (Tournament::Count, with its durable autosave)",
          Measure([&] { load(doc, tourPath); }, [&] { (void)doc.Count(); }));
    Print("Save, CPU part (table to bytes)", big.saveCpu);
    Print("Save (Tournament::Write, durable)", big.save);
    Print("  one durable write of the same bytes (one fsync)", big.write);
    Print("  of it, TourFormat::Write", Measure([&] { (void)TourFormat::Write(parsed); }));
    // Names equal but for letter case, and a team named like a fixed section, share sections:
    // the writer takes no other way for them.
    TourData shared = WorstOrderTour(255, kQuestions);
    shared.Teams[0].Name = QStringLiteral("File");
    for (std::size_t i = 2; i < shared.Teams.size(); i += 2)
        shared.Teams[i].Name = shared.Teams[i - 1].Name.toUpper();
    Print("  TourFormat::Write, names sharing sections",
          Measure([&] { (void)TourFormat::Write(shared); }));
    std::printf("Load / reference (best): %.1f (target: 3 or less); Load best %.3f ms (target: "
                "2 or less)\n",
                big.load.best / big.reference.best, big.load.best);
    std::printf("Save CPU part best %.3f ms (target: 1 or less), plus one fsync\n",
                big.saveCpu.best);
    if (rssBefore >= 0)
        std::printf("resident size: %ld kB before the first Load, %ld kB after Load and compute "
                    "(+%ld kB)\n",
                    rssBefore, rssAfter, rssAfter - rssBefore);

    std::printf("\ngrowth, %d questions (best, ms):\n", kQuestions);
    std::printf("  %5s %9s %10s %8s %9s %9s %8s\n", "teams", "bytes", "reference", "Load",
                "Save CPU", "Save", "Load/KB");
    for (const int teams : {10, 60, 128, 255}) {
        const QString path = dir.filePath(QStringLiteral("grow%1.tour").arg(teams));
        const QByteArray b = TourFormat::Write(WorstOrderTour(teams, kQuestions));
        TextFile::Replace(path, b);
        const Sizes s = measureFile(doc, path, savePath);
        std::printf("  %5d %9lld %10.3f %8.3f %9.3f %9.3f %8.4f\n", teams,
                    static_cast<long long>(b.size()), s.reference.best, s.load.best, s.saveCpu.best,
                    s.save.best, s.load.best / (double(b.size()) / 1024));
    }
    return 0;
}
