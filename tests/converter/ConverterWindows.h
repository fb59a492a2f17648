// The converter's three windows, created in the order and way start-up creates them.
#pragma once

#include "AboutWindow.h"
#include "MainWindow.h"
#include "SettingsWindow.h"

inline void StartProgram() {
    FrmMain = new TFrmMain;
    AboutBox = new TAboutBox(FrmMain);
    FrmTun = new TFrmTun(FrmMain);
    FrmMain->show();
}

inline void EndProgram() {
    delete FrmMain; // its child windows go with it
    FrmMain = nullptr;
    AboutBox = nullptr;
    FrmTun = nullptr;
}
