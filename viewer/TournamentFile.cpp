// TFrmMain: tournament files, the autosave file and the File menu commands.
#include "Unit1.h"

void TFrmMain::EmptyTextFile(const QString& /*path*/) {}

void TFrmMain::WriteTournamentFile(const QString& /*path*/) {}

bool TFrmMain::LoadTournamentFile(const QString& /*path*/) {
    return false;
}

bool TFrmMain::ContinueTournamentFile(const QString& /*path*/) {
    return false;
}

void TFrmMain::AutoSaveTournament() {}

void TFrmMain::NSaveClick() {}

void TFrmMain::NLoadClick() {}

void TFrmMain::NProdolzClick() {}

void TFrmMain::NExitClick() {}
