// The benchmarks' tournament: every team in the worst starting order for ranking, as the viewer
// writes it, plus timing helpers shared by the benchmarks.
#pragma once

#include "TourFormat.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define PSAPI_VERSION 2 // K32GetProcessMemoryInfo from kernel32, no psapi import
#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>
#endif

namespace Bench {

constexpr int Runs = 21; // best of at least 15

// Team r answers the first r * questions / teams questions, so the best team stands last and the
// ranking has to turn the whole table round.
inline TourData WorstOrderTour(int teams, int questions) {
    TourData tour;
    tour.Name = QStringLiteral("Кубок производительности");
    tour.Complementary = QStringLiteral("%1 команд, %2 вопросов").arg(teams).arg(questions);
    tour.Link = QStringLiteral("www.example.org");
    tour.TeamCount = static_cast<quint8>(teams);
    tour.QuestionCount = static_cast<quint8>(questions);
    for (int r = 1; r <= teams; ++r) {
        TourTeam t;
        t.Name = QStringLiteral("Команда номер %1").arg(r);
        t.Number = QString::number(r);
        const int answered = r * questions / teams;
        t.Marks.assign(std::size_t(questions), false);
        for (int q = 0; q < answered; ++q)
            t.Marks.set(std::size_t(q), true);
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

inline Figures Measure(const std::function<void()>& setUp, const std::function<void()>& body,
                       int runs = Runs) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        setUp();
        QElapsedTimer t;
        t.start();
        body();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

inline Figures Measure(const std::function<void()>& body) {
    return Measure([] {}, body);
}

// The processor time of this thread, so that other threads and programs do not count (the
// wall clock where the system offers no such clock, and on Windows, which counts thread time in
// scheduler ticks of 10 ms or more, too coarse for one repaint).
inline double ThreadMs() {
#if defined(CLOCK_THREAD_CPUTIME_ID) && !defined(Q_OS_WIN)
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
#else
    static QElapsedTimer wall;
    if (!wall.isValid())
        wall.start();
    return static_cast<double>(wall.nsecsElapsed()) / 1e6;
#endif
}

inline void Print(const char* what, const Figures& f) {
    std::printf("  %-50s best %8.3f ms   median %8.3f ms\n", what, f.best, f.median);
}

// Resident memory of this process in kB (the working set on Windows), or -1 where it cannot be
// read.
inline long ResidentKb() {
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return static_cast<long>(counters.WorkingSetSize / 1024);
#else
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
#endif
}

} // namespace Bench
