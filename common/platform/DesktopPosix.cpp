// X11 and Wayland compositors decide on activation themselves; nothing to pass on.
#include "Desktop.h"

void Desktop::LetTakeForeground(qint64) {}
