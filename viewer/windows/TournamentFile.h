// The main window's table as tournament-file bytes, apart from the writing to disk, so that
// the bytes can be timed and compared on their own.
#pragma once

#include "TourFormat.h"
#include "Tournament.h"

#include <QByteArray>

class TFrmMain;

// The window's captions and table as the tournament file holds them.
TourData TournamentData(const TFrmMain& window);

// The bytes WriteTournamentFile puts on disk for the window's captions and table.
QByteArray TournamentFileBytes(const TFrmMain& window);
