// The viewer's globals, at the values the program starts with before its settings are read.
#include "ProKernel.h"

#include "ViewerSettings.h"

#include <QCoreApplication>

TProKernel ProKernel;
bool SortedOnPoints = ViewerSettingKey(&ViewerSettings::SortedOnPoints).Default != 0;
bool VisualSorted = ViewerSettingKey(&ViewerSettings::VisualSorted).Default != 0;
qint32 FormColor = ViewerSettingKey(&ViewerSettings::FormColor).Default;

QString ExeDir() {
    return QCoreApplication::applicationDirPath() + u'/';
}
