// The example tournament both converter suites use, and the text it converts to.
#pragma once

#include "TestFiles.h"

#include <QByteArray>

// Two teams, three questions; Beta has no key 3 and no Rating; Number is never written.
inline const QByteArray AutumnCup = CrLfLines({"[File]",
                                               "FileVersion=2",
                                               "[Tournament]",
                                               "Name=Autumn Cup",
                                               "Complementary=Tour 2",
                                               "Link=none",
                                               "ComAmount=2",
                                               "QAmount=3",
                                               "[Commands]",
                                               "1=Alpha",
                                               "2=Beta",
                                               "[Alpha]",
                                               "1=1",
                                               "2=0",
                                               "3=1",
                                               "Number=7",
                                               "Amount=2",
                                               "AllAmount=5",
                                               "Rating=3",
                                               "[Beta]",
                                               "1=0",
                                               "2=1",
                                               "Amount=1",
                                               "AllAmount=4"});

// Three heading lines come first, then one line per team: name, one mark per question, Amount,
// AllAmount, Rating. Alpha's marks 1, 0, 1 are followed by 2, 5 and 3. Beta's absent third mark
// and absent Rating both come out as 0, so every line keeps the same number of columns.
inline const QByteArray AutumnCupTab = CrLfLines(
    {"Autumn Cup", "Tour 2", "none", "Alpha\t1\t0\t1\t2\t5\t3", "Beta\t0\t1\t0\t1\t4\t0"});

// Only the separator between a team's columns differs from the tab text. The spaces inside "Autumn
// Cup" and "Tour 2" belong to the names and are the same in both, so replacing tabs by spaces
// turns one text into the other.
inline const QByteArray AutumnCupSpace =
    CrLfLines({"Autumn Cup", "Tour 2", "none", "Alpha 1 0 1 2 5 3", "Beta 0 1 0 1 4 0"});
