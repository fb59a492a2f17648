// The team names a tournament file can hold, checked before they are stored.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace TourFormat {

// Why a team name cannot be stored so that it reads back as itself.
enum class NameFault { Empty, Duplicate, Reserved, Bracket, Blanks, Quoted, TooLong };
struct NameProblem {
    int Row; // team row, from 1
    NameFault Fault;
    int OtherRow; // for Duplicate: the earlier row with the same name
};
// Save: each name must read back as itself. ReadBack (the compute command, before its
// autosave): each team must come back whole in its own row, its name as the reading rule gives
// it; blanks at the ends of a name are dropped then, so they alone refuse nothing.
enum class NameUse { Save, ReadBack };
// Names are checked as they are stored: in Windows-1251.
std::vector<NameProblem> CheckTeamNames(const std::vector<QString>& names,
                                        NameUse use = NameUse::Save);
std::vector<NameProblem> CheckTeamNames(const std::vector<QByteArray>& names, NameUse use);

} // namespace TourFormat

// A team's name as the tournament file compares names: letter case and end blanks do not count.
// A team of several tours is one team by it, in both programs.
QString TeamKey(const QString& name);
