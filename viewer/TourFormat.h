// The tournament file without any window: its content as plain data, the file's bytes from
// that data, the data from any bytes, and the team names the format can hold.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

struct TourTeam {
    QString Name;
    QString Number;
    QString Amount;    // in-tour count, as the cell shows it
    QString AllAmount; // total
    QString Rating;
    std::vector<bool> Marks; // one per question: answered or not
};

struct TourData {
    QString Name;
    QString Complementary;
    QString Link;
    quint8 TeamCount = 0;
    quint8 QuestionCount = 0;
    std::vector<TourTeam> Teams; // TeamCount entries, in table order
};

namespace TourFormat {

constexpr qint32 Version = 2;
constexpr int MaxQuestions = 250; // the rating column's index must stay within 8 bits

// The whole file: sections and keys in their fixed order, Windows-1251, CR LF line ends.
QByteArray Write(const TourData& tour);

enum class ReadStatus { Read, BadVersion, BadQuestionCount };
// Whole: everything a Load takes. TeamsOnly: what a Continue takes (no question count, no
// marks). Any bytes at all are accepted; missing keys give "ERROR" and 0 counts.
enum class ReadPart { Whole, TeamsOnly };
ReadStatus Read(QByteArrayView bytes, ReadPart part, TourData& out);

// The total a team carries into the next tour: its stored total ("AllAmount"), or 0 when
// that is no whole number.
qint32 CarriedTotalForNextTour(const TourTeam& team);
// The total a team carried into its stored tour: "AllAmount" minus "Amount", or 0 when
// either is no whole number or the difference is negative.
qint32 CarriedTotalOfStoredTour(const TourTeam& team);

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
std::vector<NameProblem> CheckTeamNames(const std::vector<QString>& names,
                                        NameUse use = NameUse::Save);

} // namespace TourFormat
