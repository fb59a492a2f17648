// A copy of the viewer as far as its folder lock goes: takes the lock of the folder given,
// says "held" (or "refused"), says "forward" each time a later copy calls it, until killed.
#include "CopyGuard.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    CopyGuard guard(QString::fromLocal8Bit(argv[1]));
    const bool held = guard.Acquire();
    std::printf(held ? "held\n" : "refused\n");
    std::fflush(stdout);
    if (!held)
        return 1;
    QObject::connect(&guard, &CopyGuard::CalledForward, [] {
        std::printf("forward\n");
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}
