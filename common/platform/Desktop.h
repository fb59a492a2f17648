// What the desktop allows between a program's copies, per platform.
#pragma once

#include <QtGlobal>

namespace Desktop {

// Lets the process `pid` bring its window to the foreground, which Windows otherwise allows
// only to the process the user last worked in. Elsewhere windows may always come forward.
void LetTakeForeground(qint64 pid);

} // namespace Desktop
