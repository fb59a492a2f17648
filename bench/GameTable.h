// The viewer's table at a given size, filled as a scored game would have it, for the benches
// that time the window.
#pragma once

#include "MainWindow.h"
#include "StringGridModel.h"

#include <QString>

namespace Bench {

// Lays the table out for the counts and fills it as a scored game would have it.
inline void FillTable(TFrmMain& window, int teams, int questions) {
    window.Kernel().TeamCount = static_cast<quint8>(teams);
    window.Kernel().QuestionCount = static_cast<quint8>(questions);
    window.SetUpTable();
    StringGridModel& cells = window.Cells();
    cells.BeginUpdate();
    for (int r = 1; r <= teams; ++r) {
        cells.SetCell(1, r, QString::number(r));
        cells.SetCell(2, r, QStringLiteral("Команда номер %1").arg(r));
        int answered = 0;
        for (int q = 0; q < questions; ++q)
            if ((r * 7 + q * 3) % 5 < 2) {
                cells.SetCell(q + 3, r, QStringLiteral("+"));
                ++answered;
            }
        cells.SetCell(window.Kernel().InTourCol, r, QString::number(answered));
        cells.SetCell(window.Kernel().TotalCol, r, QString::number(answered + 12));
        cells.SetCell(window.Kernel().RatingCol, r, QString::number(answered * 37));
    }
    cells.EndUpdate();
}

} // namespace Bench
