// Windows: the foreground right is passed on explicitly.
#include "Desktop.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

void Desktop::LetTakeForeground(qint64 pid) {
    if (pid > 0)
        AllowSetForegroundWindow(DWORD(pid));
}
