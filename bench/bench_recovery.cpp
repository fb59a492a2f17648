// The recovery file at 255 teams and 250 questions: the main thread's time per write (taking
// the cells; the bytes are made and written on the writer's thread), the writer's time, and how
// many writes a burst of typing makes. The document alone, as no window takes part:
// ./bench_recovery
#include "GameTable.h"
#include "StringGridModel.h"
#include "Tournament.h"
#include "WorstOrder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Tournament doc;
    Bench::FillTable(doc, 255, 250);

    constexpr int runs = 25;
    std::vector<double> gui;
    for (int i = 0; i < runs; ++i) {
        const double start = Bench::ThreadMs();
        doc.WriteRecovery(); // what the timer's tick runs on the main thread
        gui.push_back(Bench::ThreadMs() - start);
    }
    std::sort(gui.begin(), gui.end());
    std::printf("recovery write, main thread (255 x 250)      best %6.3f ms  median %6.3f ms\n",
                gui.front(), gui[gui.size() / 2]);

    // The writer's own work before the durable replace: the bytes.
    std::vector<double> bytes;
    QByteArray out;
    for (int i = 0; i < runs; ++i) {
        const TourData tour = doc.ToTourData();
        QElapsedTimer t;
        t.start();
        out = TourFormat::Write(tour);
        bytes.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(bytes.begin(), bytes.end());
    std::printf("recovery bytes on the writer's thread        median %6.3f ms (%lld bytes)\n",
                bytes[bytes.size() / 2], static_cast<long long>(out.size()));

    // A burst: a key every 30 ms for 5 s; the writes the timer makes in that time.
    int writes = 0;
    QObject::connect(doc.RecoveryTimer(), &QTimer::timeout, [&writes] { ++writes; });
    QElapsedTimer burst;
    burst.start();
    int key = 0;
    QTimer typing;
    typing.setInterval(30);
    QObject::connect(&typing, &QTimer::timeout, [&] {
        const int r = 1 + key % 255;
        const int c = 3 + key % 250;
        doc.Cells().setData(doc.Cells().index(r, c), key % 2 ? QString() : QStringLiteral("+"),
                            Qt::EditRole);
        ++key;
        if (burst.elapsed() >= 5000) {
            typing.stop();
            QTimer::singleShot(doc.RecoveryTimer()->interval() + 200, &app,
                               &QCoreApplication::quit);
        }
    });
    typing.start();
    QCoreApplication::exec();
    std::printf("burst of %d keys in %lld ms: %d recovery writes (interval %d ms)\n", key,
                static_cast<long long>(burst.elapsed()), writes, doc.RecoveryTimer()->interval());
    QFile::remove(Tournament::RecoveryPath());
    return 0;
}
