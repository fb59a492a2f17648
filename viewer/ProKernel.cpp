// The viewer's globals, at the values the program starts with before its settings are read.
#include "ProKernel.h"

#include "ViewerSettings.h"

#include <QCoreApplication>

TProKernel ProKernel;
bool SortedOnPoints = true;
bool VisualSorted = true;
qint32 FormColor = DesignColor;

QString ExeDir() {
    return QCoreApplication::applicationDirPath() + u'/';
}
