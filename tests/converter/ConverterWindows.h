// The converter's three windows, created in the order and way start-up creates them.
#pragma once

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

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
