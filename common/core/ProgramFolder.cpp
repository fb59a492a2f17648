/*
 * Asks Qt for the path, so a QCoreApplication must exist first.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>

QString ExeDir() {
    return QCoreApplication::applicationDirPath() + u'/';
}
