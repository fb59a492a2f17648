// The team-name check: which names a tournament file can hold so that they read back.
#include "TourFormat.h"

#include "CodePage.h"
#include "IniScan.h"
#include "TourBytes.h"

#include <QHash>

namespace TourFormat {

// Encodes team names to the file's bytes and reports, row by row, those that could not be found
// again as their own section. Both forms of the check end in the byte version, which returns at
// most one problem per row, in row order; an empty result means every name passed. The first fault
// that applies hides later ones, so a reserved name is never also reported as a duplicate.
std::vector<NameProblem> CheckTeamNames(const std::vector<QString>& names, NameUse use) {
    std::vector<QByteArray> bytes;
    bytes.reserve(names.size());
    for (const QString& name : names)
        bytes.push_back(CodePage::Encode(name));
    return CheckTeamNames(bytes, use);
}

std::vector<NameProblem> CheckTeamNames(const std::vector<QByteArray>& names, NameUse use) {
    const auto& fold = FoldTable();
    // Each byte becomes the first one that folds alike, so "a" and "A" give the same hash key.
    auto folded = [&](QByteArrayView name) {
        QByteArray f(name.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < name.size(); ++i)
            f[i] = static_cast<char>(fold[quint8(name[i])]);
        return f;
    };
    std::vector<NameProblem> problems;
    QHash<QByteArray, int> seen; // folded name -> first row
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QByteArray& name = names[i];
        const int row = static_cast<int>(i) + 1;
        auto fault = [&](NameFault f, int other = 0) { problems.push_back({row, f, other}); };
        if (name.isEmpty()) {
            fault(NameFault::Empty);
            // Leaves before front() and back(), which need at least one byte; empty rows never
            // count as duplicates of each other.
            continue;
        }
        // What the reader looks the team's section up by: the name without its end blanks.
        const QByteArrayView kept =
            use == NameUse::Save ? QByteArrayView(name) : IniScan::Trimmed(QByteArrayView(name));
        const QByteArray key = folded(kept);
        // Rows start at 1, so 0 can mean "not seen". With "Alpha", "ALPHA", "alpha", rows 2 and 3
        // both name row 1.
        const int first = seen.value(key, 0);
        // Done before the other checks, so a name refused for another fault still claims its key.
        if (first == 0)
            seen.insert(key, row);
        if (name.contains(']') || name.contains('\r') || name.contains('\n'))
            fault(NameFault::Bracket);
        else if (use == NameUse::Save &&
                 (IniScan::IsBlank(name.front()) || IniScan::IsBlank(name.back())))
            fault(NameFault::Blanks);
        else if (IniScan::IsQuoted(kept))
            fault(NameFault::Quoted);
        else if (kept.size() > MaxValueLength)
            fault(NameFault::TooLong);
        else if (TourBytes::SameName(kept, CommandsSection))
            fault(NameFault::Reserved);
        else if (first != 0)
            fault(NameFault::Duplicate, first);
    }
    return problems;
}

} // namespace TourFormat

QString TeamKey(const QString& name) {
    QString s = name.trimmed();
    // Folds in place, one UTF-16 unit at a time, without going through the code page.
    for (QChar& c : s)
        c = IniScan::Folded(c.unicode());
    return s;
}
