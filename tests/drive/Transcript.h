// The messages a driver met, one line each, so that two platforms' runs can be compared as files.
#pragma once

#include "ModalHelper.h"

#include <QFile>
#include <QString>

inline bool WriteTranscript(const QString& path, const ModalHelper& modal) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const SeenModal& s : modal.seen)
        f.write((Describe(s) + u'\n').toUtf8());
    return f.error() == QFile::NoError;
}
