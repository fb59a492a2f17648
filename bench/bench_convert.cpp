// Times the conversion of a tournament of 255 teams and 250 questions against the plain I/O it
// cannot avoid: reading the tournament file and writing as many bytes as the text holds.
#include "CodePage.h"
#include "IniFile.h"
#include "TextFile.h"
#include "TourToText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Teams = 255;
constexpr int Questions = 250;
constexpr int Runs = 21;

// A tournament file as the viewer writes it.
QByteArray tournament() {
    QString t;
    t += QStringLiteral("[File]\r\nFileVersion=2\r\n[Tournament]\r\nName=Кубок города\r\n"
                        "Complementary=Тур 3\r\nLink=нет\r\nComAmount=%1\r\nQAmount=%2\r\n"
                        "[Commands]\r\n")
             .arg(Teams)
             .arg(Questions);
    for (int i = 1; i <= Teams; ++i)
        t += QStringLiteral("%1=Команда номер %1\r\n").arg(i);
    for (int i = 1; i <= Teams; ++i) {
        t += QStringLiteral("[Команда номер %1]\r\n").arg(i);
        int taken = 0;
        for (int j = 1; j <= Questions; ++j) {
            const bool mark = (i * 7 + j * 13) % 5 < 2;
            taken += mark;
            t += QStringLiteral("%1=%2\r\n").arg(j).arg(mark ? 1 : 0);
        }
        t += QStringLiteral("Number=%1\r\nAmount=%2\r\nAllAmount=%3\r\nRating=%4\r\n")
                 .arg(i)
                 .arg(taken)
                 .arg(taken * 3)
                 .arg(taken * 17);
    }
    return CodePage::Encode(t);
}

double medianMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double minMs(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

double timeMs(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("cup.tour"));
    const QString out = dir.filePath(QStringLiteral("cup.txt"));
    const QString ref = dir.filePath(QStringLiteral("ref.txt"));
    TextFile::Replace(in, tournament());
    ConvertTourFile(in, out, '\t');
    const qsizetype inSize = QFile(in).size();
    const QByteArray sameSize(QFile(out).size(), 'x');

    std::vector<double> reference, conversion, parse, text;
    for (int r = 0; r < Runs; ++r) {
        reference.push_back(timeMs([&] {
            QFile f(in);
            if (!f.open(QIODevice::ReadOnly) || f.readAll().size() != inSize)
                std::abort();
            // The same atomic write as the conversion's: temporary file, flush, rename.
            TextFile::Replace(ref, sameSize);
        }));
        conversion.push_back(timeMs([&] { ConvertTourFile(in, out, '\t'); }));
        std::unique_ptr<IniFile> ini;
        parse.push_back(timeMs([&] { ini = std::make_unique<IniFile>(in); }));
        text.push_back(timeMs([&] {
            if (TourText(*ini, '\t').size() != sameSize.size())
                std::abort();
        }));
    }
    const double refMs = medianMs(reference);
    const double convMs = medianMs(conversion);
    std::printf("Tournament of %d teams x %d questions: %lld bytes in, %lld bytes out\n", Teams,
                Questions, static_cast<long long>(inSize), static_cast<long long>(sameSize.size()));
    std::printf("%d runs, median (fastest) in ms:\n", Runs);
    std::printf("  reference: read the input, write as many bytes  %8.3f (%8.3f)\n", refMs,
                minMs(reference));
    std::printf("  conversion                                      %8.3f (%8.3f)\n", convMs,
                minMs(conversion));
    std::printf("    of it, reading and indexing the input         %8.3f (%8.3f)\n",
                medianMs(parse), minMs(parse));
    std::printf("    of it, building the text                      %8.3f (%8.3f)\n", medianMs(text),
                minMs(text));
    std::printf("  conversion / reference: %.1f (target: 10 or less)\n", convMs / refMs);
    return 0;
}
