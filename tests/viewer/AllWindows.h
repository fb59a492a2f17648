// The viewer's three windows, created in start-up order and set as the globals.
#pragma once

#include "AboutWindow.h"
#include "MainWindow.h"
#include "SettingsWindow.h"

#include <memory>

struct AllWindows {
    AllWindows() : main(std::make_unique<TFrmMain>()) {
        FrmMain = main.get();
        AboutBox = new TAboutBox(FrmMain);
        FrmTuning = new TFrmTuning(FrmMain);
        FrmMain->show();
    }
    ~AllWindows() {
        FrmTuning = nullptr;
        AboutBox = nullptr;
        main.reset(); // its child windows go with it
        FrmMain = nullptr;
    }
    AllWindows(const AllWindows&) = delete;
    AllWindows& operator=(const AllWindows&) = delete;

    std::unique_ptr<TFrmMain> main;
};
