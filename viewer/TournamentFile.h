// The main window's table as tournament-file bytes, apart from the writing to disk, so that
// the bytes can be timed and compared on their own.
#pragma once

#include "TourFormat.h"

#include <QByteArray>

class TFrmMain;

// The window's captions and table as the tournament file holds them.
TourData TournamentData(const TFrmMain& window);

// The recovery file keeps every row apart, also rows that the format would merge into one
// section: a row without a name, one whose name repeats an earlier row's, one named like a
// section of the format. Such a row is written under its name with "\1<row>\1" in front,
// which RowsFromRecovery takes off again.
void RowsForRecovery(TourData& tour);
void RowsFromRecovery(TourData& tour);

// The bytes WriteTournamentFile puts on disk for the window's captions and table.
QByteArray TournamentFileBytes(const TFrmMain& window);
