// The jury's marks as the tournament file keeps them among the program's own keys: disputed
// answers, rulings, removed questions, and the file the tour was continued from.
#pragma once

#include "TourFormat.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace TourJury {

// Two answers are the same when they differ only in letter case, ё/е, or blanks at the ends
// and doubled inside: the form they are grouped by.
QString Key(QStringView text);

// Texts are kept on one line, without control characters, and short enough that a key's value
// stays within the reading rule's 2047 characters however many characters JSON escapes.
constexpr int MaxText = 500;
QString CleanText(QStringView text);

enum class Verdict : quint8 { Open, Accepted, Declined };

struct Dispute {
    int Question = 0; // from 0
    int Row = 0;      // the team's row in the file, from 1
    QString Text;
    bool operator==(const Dispute&) const = default;
};
struct Ruling {
    int Question = 0;
    QString Key;
    Verdict Decision = Verdict::Open;
    QString Comment;
    bool operator==(const Ruling&) const = default;
};
struct Marks {
    std::vector<int> Removed; // questions from 0, ascending
    std::vector<Dispute> Disputes;
    std::vector<Ruling> Rulings;
    QString Source; // the tour file this tour was continued from; empty for none
    bool operator==(const Marks&) const = default;
    bool Empty() const {
        return Removed.empty() && Disputes.empty() && Rulings.empty() && Source.isEmpty();
    }
};

// The marks taken out of `extras` (the keys that are not the jury's stay, in order), and added
// to them after the others.
Marks Take(std::vector<TourExtra>& extras);
Marks Read(const std::vector<TourExtra>& extras);
void Put(const Marks& marks, std::vector<TourExtra>& extras);

// The undecided disputes: the groups of one question and wording with no ruling either way.
int OpenGroups(const Marks& marks);

} // namespace TourJury
