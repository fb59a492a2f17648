// The viewer's table at a given size, filled as a scored game would have it, for the benches
// that time the document or the window.
#pragma once

#include "StringGridModel.h"
#include "Tournament.h"

#include <QString>

namespace Bench {

// Lays the document out for the counts and fills it as a scored game would have it.
inline void FillTable(Tournament& doc, int teams, int questions) {
    doc.Kernel().TeamCount = static_cast<quint8>(teams);
    doc.Kernel().QuestionCount = static_cast<quint8>(questions);
    doc.LayOut();
    StringGridModel& cells = doc.Cells();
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
        cells.SetCell(doc.Kernel().InTourCol, r, QString::number(answered));
        cells.SetCell(doc.Kernel().TotalCol, r, QString::number(answered + 12));
        cells.SetCell(doc.Kernel().RatingCol, r, QString::number(answered * 37));
    }
    cells.EndUpdate();
}

} // namespace Bench
