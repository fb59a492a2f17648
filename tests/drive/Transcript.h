// The messages a driver met, one line each, so that two platforms' runs can be compared as files.
#pragma once

#include "ModalHelper.h"

#include <QFile>
#include <QString>
#include <QWidget>

inline bool WriteTranscript(const QString& path, const ModalHelper& modal) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const SeenModal& s : modal.seen)
        f.write((Describe(s) + u'\n').toUtf8());
    return f.error() == QFile::NoError;
}

// A window as the platform draws it, named "<name>-x<scale>.png" in a pictures folder.
inline bool SaveWindow(QWidget* w, const QString& folder, const QString& name) {
    const int scale = qRound(w->devicePixelRatioF());
    return w->grab().save(folder + u'/' + name + QStringLiteral("-x%1.png").arg(scale));
}
