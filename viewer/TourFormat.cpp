// The tournament file's sections and keys, read and written under the INI rules.
#include "TourFormat.h"

#include "CodePage.h"
#include "IniFile.h"

#include <QHash>
#include <QSet>
#include <limits>

namespace {

// Stands in for a missing text value when reading.
const QString kError = QStringLiteral("ERROR");

// Names compare as the INI rules compare them: blanks around dropped, letter case folded.
QString fold(QStringView name) {
    return IniFile::Trimmed(name).toString().toCaseFolded();
}

// "1" ... "n", made once per file instead of once per key.
std::vector<QString> numberKeys(int n) {
    std::vector<QString> keys;
    // Entry 0 is there only so that a team or question number can index its own key directly,
    // hence n + 1 entries.
    keys.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        keys.push_back(QString::number(i));
    return keys;
}

// A section header holds one line; a line break in a name would split it.
QString sectionName(const QString& name) {
    QString s = name;
    // Each break character becomes one blank, so the length of the name stays the same and CR LF
    // turns into two blanks.
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    return s;
}

// Team sections that share a name (letter case aside) with each other or with a fixed section
// are merged by the INI rules; only then is the slower general writer needed.
bool sectionsDistinct(const TourData& tour, int teams) {
    // The set starts with the fixed section names in folded form, so a team called "File" counts
    // as a clash, and so do teams called "Alpha" and "alpha ".
    QSet<QString> names{QStringLiteral("file"), QStringLiteral("tournament"),
                        QStringLiteral("commands")};
    for (int r = 0; r < teams; ++r) {
        const QString f = fold(sectionName(tour.Teams[static_cast<std::size_t>(r)].Name));
        if (names.contains(f))
            return false;
        names.insert(f);
    }
    return true;
}

// The general writer: every key through the INI service.
QByteArray writeThroughIni(const TourData& tour, int teams, const std::vector<QString>& keys) {
    IniFile ini{QString(), QByteArrayView()};
    // The order of the calls settles the order of sections and keys. writeDirect repeats the same
    // sequence, so a key added or moved here must be changed there too.
    ini.WriteInteger(u"File", u"FileVersion", TourFormat::Version);
    ini.WriteString(u"Tournament", u"Name", tour.Name);
    ini.WriteString(u"Tournament", u"Complementary", tour.Complementary);
    ini.WriteString(u"Tournament", u"Link", tour.Link);
    ini.WriteInteger(u"Tournament", u"ComAmount", tour.TeamCount);
    ini.WriteInteger(u"Tournament", u"QAmount", tour.QuestionCount);
    for (int r = 1; r <= teams; ++r)
        ini.WriteString(u"Commands", keys[static_cast<std::size_t>(r)],
                        tour.Teams[static_cast<std::size_t>(r - 1)].Name);
    for (int r = 1; r <= teams; ++r) {
        const TourTeam& t = tour.Teams[static_cast<std::size_t>(r - 1)];
        const QString section = sectionName(t.Name);
        for (int q = 1; q <= tour.QuestionCount; ++q) {
            const auto i = static_cast<std::size_t>(q - 1);
            // A team with fewer marks than questions gets "0" for the rest instead of a read past
            // the end of its array.
            const bool answered = i < t.Marks.size() && t.Marks[i];
            ini.WriteString(section, keys[static_cast<std::size_t>(q)], answered ? u"1" : u"0");
        }
        ini.WriteString(section, u"Number", t.Number);
        ini.WriteString(section, u"Amount", t.Amount);
        ini.WriteString(section, u"AllAmount", t.AllAmount);
        ini.WriteString(section, u"Rating", t.Rating);
    }
    return ini.ToBytes();
}

// The same text as the general writer gives when all sections are distinct, in one pass.
class DirectWriter {
public:
    // The estimate only saves reallocations; the text still grows past it if needed.
    explicit DirectWriter(qsizetype estimate) { text_.reserve(estimate); }
    void Section(QStringView name) {
        text_ += u'[';
        text_ += name;
        text_ += QLatin1StringView("]\r\n");
    }
    void Key(QStringView key, QStringView value) {
        text_ += key;
        text_ += u'=';
        // Remembers where the value starts, so the loop checks only the new characters and leaves
        // the line ends already written alone.
        const qsizetype at = text_.size();
        text_ += value;
        // A value is one line.
        for (qsizetype i = at; i < text_.size(); ++i)
            if (text_[i] == u'\r' || text_[i] == u'\n')
                text_[i] = u' ';
        text_ += QLatin1StringView("\r\n");
    }
    // Encoding happens once, over the finished text, so everything before this works on
    // characters, not bytes.
    QByteArray Bytes() const { return CodePage::Encode(text_); }

private:
    QString text_;
};

QByteArray writeDirect(const TourData& tour, int teams, const std::vector<QString>& keys) {
    // A mark line such as "12=1" with its line end takes 6 characters. For 40 teams and 20
    // questions the estimate is 256 + 40 * (64 + 120) = 7616.
    DirectWriter w(256 + qsizetype(teams) * (64 + 6 * qsizetype(tour.QuestionCount)));
    w.Section(u"File");
    w.Key(u"FileVersion", QString::number(TourFormat::Version));
    w.Section(u"Tournament");
    w.Key(u"Name", tour.Name);
    w.Key(u"Complementary", tour.Complementary);
    w.Key(u"Link", tour.Link);
    w.Key(u"ComAmount", QString::number(tour.TeamCount));
    w.Key(u"QAmount", QString::number(tour.QuestionCount));
    // The general writer creates this section only through its first team key, so without teams
    // the heading must be left out here as well.
    if (teams > 0)
        w.Section(u"Commands");
    for (int r = 1; r <= teams; ++r)
        w.Key(keys[static_cast<std::size_t>(r)], tour.Teams[static_cast<std::size_t>(r - 1)].Name);
    for (int r = 1; r <= teams; ++r) {
        const TourTeam& t = tour.Teams[static_cast<std::size_t>(r - 1)];
        w.Section(sectionName(t.Name));
        for (int q = 1; q <= tour.QuestionCount; ++q) {
            const auto i = static_cast<std::size_t>(q - 1);
            const bool answered = i < t.Marks.size() && t.Marks[i];
            w.Key(keys[static_cast<std::size_t>(q)], answered ? u"1" : u"0");
        }
        w.Key(u"Number", t.Number);
        w.Key(u"Amount", t.Amount);
        w.Key(u"AllAmount", t.AllAmount);
        w.Key(u"Rating", t.Rating);
    }
    return w.Bytes();
}

} // namespace

namespace TourFormat {

QByteArray Write(const TourData& tour) {
    // Both counts limit the loops, so a TeamCount larger than the list cannot index past it. The
    // file still gets TeamCount itself as ComAmount.
    const int teams = std::min<int>(tour.TeamCount, static_cast<int>(tour.Teams.size()));
    // One key list serves both team numbers and question numbers, so it has to reach the larger of
    // the two.
    const std::vector<QString> keys = numberKeys(std::max(teams, int(tour.QuestionCount)));
    return sectionsDistinct(tour, teams) ? writeDirect(tour, teams, keys)
                                         : writeThroughIni(tour, teams, keys);
}

ReadStatus Read(QByteArrayView bytes, ReadPart part, TourData& out) {
    const IniFile ini(QString(), bytes);
    // A missing version reads as 0 and is refused by the same test as one newer than this code
    // knows.
    const qint32 version = ini.ReadInteger(u"File", u"FileVersion", 0);
    if (version < 1 || version > Version)
        return ReadStatus::BadVersion;
    // The caller's data is untouched after BadVersion. After BadQuestionCount it has already been
    // reset and partly filled, so it is usable only when the status is Read.
    out = TourData();
    out.Name = ini.ReadString(u"Tournament", u"Name", kError);
    out.Complementary = ini.ReadString(u"Tournament", u"Complementary", kError);
    out.Link = ini.ReadString(u"Tournament", u"Link", kError);
    out.TeamCount = static_cast<quint8>(ini.ReadInteger(u"Tournament", u"ComAmount", 0));
    // For TeamsOnly the question count keeps the 0 from the reset, which later makes the mark
    // arrays empty and skips their loops.
    if (part == ReadPart::Whole) {
        out.QuestionCount = static_cast<quint8>(ini.ReadInteger(u"Tournament", u"QAmount", 0));
        if (out.QuestionCount == 0 || out.QuestionCount > MaxQuestions)
            return ReadStatus::BadQuestionCount;
    }
    const std::vector<QString> keys = numberKeys(std::max(out.TeamCount, out.QuestionCount));
    // The names must be read for the whole list before the next loop, because each one is the
    // section under which that team's values are looked up.
    out.Teams.resize(out.TeamCount);
    for (int r = 1; r <= out.TeamCount; ++r)
        out.Teams[static_cast<std::size_t>(r - 1)].Name =
            ini.ReadString(u"Commands", keys[static_cast<std::size_t>(r)], kError);
    for (TourTeam& t : out.Teams) {
        t.Number = ini.ReadString(t.Name, u"Number", kError);
        t.Amount = ini.ReadString(t.Name, u"Amount", kError);
        t.AllAmount = ini.ReadString(t.Name, u"AllAmount", kError);
        t.Rating = ini.ReadString(t.Name, u"Rating", kError);
        t.Marks.resize(out.QuestionCount);
        for (int q = 1; q <= out.QuestionCount; ++q) {
            QStringView mark;
            // Only the exact text "1" counts as answered; a missing key, "0" or other text gives
            // false. The lookup result is tested before mark is used.
            t.Marks[static_cast<std::size_t>(q - 1)] =
                ini.ReadValue(t.Name, keys[static_cast<std::size_t>(q)], mark) && mark == u"1";
        }
    }
    return ReadStatus::Read;
}

qint32 CarriedTotalForNextTour(const TourTeam& team) {
    qint32 total = 0;
    return IniFile::ParseInteger(team.AllAmount, total) ? total : 0;
}

qint32 CarriedTotalOfStoredTour(const TourTeam& team) {
    qint32 total = 0;
    qint32 inTour = 0;
    if (!IniFile::ParseInteger(team.AllAmount, total) ||
        !IniFile::ParseInteger(team.Amount, inTour))
        return 0;
    // The subtraction is done in 64 bits because it can leave the 32-bit range: 2147483647 minus
    // -1 is 2147483648, which then gives 0. An ordinary 12 minus 5 gives 7.
    const qint64 carried = qint64(total) - inTour;
    return carried >= 0 && carried <= std::numeric_limits<qint32>::max()
               ? static_cast<qint32>(carried)
               : 0;
}

std::vector<NameProblem> CheckTeamNames(const std::vector<QString>& names, NameUse use) {
    std::vector<NameProblem> problems;
    QHash<QString, int> seen; // folded name -> first row
    // Of the fixed sections only this one uses number keys, the same keys as a team's marks. The
    // keys of "File" and "Tournament" do not meet those of a team.
    const QString reserved = QStringLiteral("commands");
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        const int row = static_cast<int>(i) + 1;
        // Each name gets at most one problem: an empty name skips the rest, and the chain below
        // stops at its first match. Two teams called "Commands" are both Reserved, not Duplicate.
        auto fault = [&](NameFault f, int other = 0) { problems.push_back({row, f, other}); };
        if (name.isEmpty()) {
            fault(NameFault::Empty);
            continue;
        }
        // What the reader looks the team's section up by: the name without its end blanks.
        const QStringView kept = use == NameUse::Save ? QStringView(name) : IniFile::Trimmed(name);
        const QString folded = kept.toString().toCaseFolded();
        // Rows start at 1, so 0 can mean not seen yet. Only the first row is stored: with one name
        // in rows 1, 4 and 6, both later rows point to row 1.
        const int first = seen.value(folded, 0);
        if (first == 0)
            seen.insert(folded, row);
        if (name.contains(u']') || name.contains(u'\r') || name.contains(u'\n'))
            fault(NameFault::Bracket);
        else if (use == NameUse::Save &&
                 (IniFile::IsBlank(name.front()) || IniFile::IsBlank(name.back())))
            fault(NameFault::Blanks);
        else if (kept.size() >= 2 && (kept.front() == u'"' || kept.front() == u'\'') &&
                 kept.back() == kept.front())
            fault(NameFault::Quoted);
        else if (kept.size() > IniFile::MaxValueLength)
            fault(NameFault::TooLong);
        else if (folded == reserved)
            fault(NameFault::Reserved);
        else if (first != 0)
            fault(NameFault::Duplicate, first);
    }
    return problems;
}

} // namespace TourFormat
