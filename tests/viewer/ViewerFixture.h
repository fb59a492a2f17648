// Helpers for viewer tests: settings beside the executable, a fresh main window, cell access.
#pragma once

#include "CodePage.h"
#include "MainWindow.h"
#include "ProgramFolder.h"
#include "StringGridModel.h"
#include "TestFiles.h"
#include "TextFile.h"

#include <QFile>
#include <QStringList>
#include <memory>

inline QString SettingsPath() {
    return ExeDir() + QStringLiteral("Tablivo.ini");
}
inline QString AutosavePath() {
    return ExeDir() + QStringLiteral("Temp.tmp");
}

// Writes Tablivo.ini from lines of text (Windows-1251, the last line left open as a hand-edited
// file often has it), or removes it for an empty list.
inline void WriteSettings(const QStringList& lines) {
    QFile::remove(SettingsPath());
    if (lines.isEmpty())
        return;
    WriteCp1251Lines(SettingsPath(), lines, LastLineEnd::Open);
}

// A main window created the way start-up creates it, set as the global FrmMain.
inline std::unique_ptr<TFrmMain> NewMainWindow() {
    auto w = std::make_unique<TFrmMain>();
    FrmMain = w.get();
    return w;
}

inline QString Cell(int col, int row) {
    return FrmMain->Cells().Cell(col, row);
}
inline void SetCell(int col, int row, const QString& text) {
    FrmMain->Cells().SetCell(col, row, text);
}

// One row of the grid from `first` to `last` column, for whole-row comparisons.
inline QStringList Row(int row, int first, int last) {
    QStringList out;
    for (int c = first; c <= last; ++c)
        out << Cell(c, row);
    return out;
}
