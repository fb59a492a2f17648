// The tournament file without any window, for both programs: its section and key names, its
// reading rule applied to the bytes in one pass, the bytes written from plain data, and the team
// names the format can hold.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <array>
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
    // Rows (from 1) whose team has no section of its own: what a file cut off early shows.
    std::vector<int> TeamsWithoutSection;
};

namespace TourFormat {

constexpr qint32 Version = 2;
constexpr int MaxQuestions = 250; // the rating column's index must stay within 8 bits
constexpr int MaxValueLength = 2047;
// The largest file the writer makes (255 teams, each named in its section, its number and the
// team list, 250 marks, every text 2047 characters) is about 2.2 MB; a file eight times that
// is none of ours, and is refused before it is read.
constexpr qint64 MaxFileBytes = 16 << 20;

// The fixed sections, and the defaults readers give for what a file lacks.
inline constexpr QByteArrayView FileSection = "File";
inline constexpr QByteArrayView TournamentSection = "Tournament";
inline constexpr QByteArrayView CommandsSection = "Commands";
inline constexpr QByteArrayView Missing = "ERROR";

// The keys that are not numbers. Team sections are keyed by question numbers from 1, the
// "Commands" section by team numbers from 1.
enum class Key : quint8 {
    FileVersion,
    Name,
    Complementary,
    Link,
    ComAmount,
    QAmount,
    Number,
    Amount,
    AllAmount,
    Rating
};
inline constexpr int KeyCount = 10;
QByteArrayView KeyName(Key key);

// Counts are 8-bit: a stored count keeps its low 8 bits.
inline quint8 Count(qint32 stored) {
    return static_cast<quint8>(stored);
}

// Letter case folded byte by byte: two bytes fold to the same value exactly when their
// Windows-1251 characters are equal without regard to case.
const std::array<quint8, 256>& FoldTable();

// The integer rule on bytes: a whole decimal number (optional sign, 32 bits) or hexadecimal
// after "0x"/"$"; false for anything else, the empty text included.
bool ParseInteger(QByteArrayView text, qint32& out);

// A tournament file's bytes indexed in one pass under the reading rule: the first section of a
// name counts, and in it the first of each key; names compare without regard to letter case
// (Cyrillic too) and without their end blanks; values come without end blanks, without one
// pair of enclosing quotes and cut to 2047 characters. Only the keys of the format are kept, and
// only the first 4 GiB are read (offsets are 32-bit, to keep the index small). The bytes must
// outlive the index; values are views into them.
class Index {
public:
    explicit Index(QByteArrayView bytes);

    // The section's number, or -1 when the file has none of that name.
    int Section(QByteArrayView name) const;
    // False when the section (-1 included) lacks the key; a present empty value is "".
    bool Lookup(int section, Key key, QByteArrayView& value) const;
    bool Lookup(int section, int number, QByteArrayView& value) const {
        if (section < 0 || number < 1)
            return false;
        const Sect& s = sections_[std::size_t(section)];
        if (quint32(number) <= s.runCount) {
            value = bytes_.sliced(s.runStart + RunValueAt[std::size_t(number)], 1);
            return true;
        }
        const quint32 i = quint32(number) - s.runCount;
        if (s.dense && i <= s.numbersEnd - s.numbersBegin) {
            const Span& v = numbers_[s.numbersBegin + i - 1];
            value = bytes_.sliced(v.start, v.length);
            return true;
        }
        return !s.dense && LookupSparse(s, number, value);
    }
    QByteArrayView Value(int section, Key key, QByteArrayView def) const {
        QByteArrayView v;
        return Lookup(section, key, v) ? v : def;
    }
    QByteArrayView Value(int section, int number, QByteArrayView def) const {
        QByteArrayView v;
        return Lookup(section, number, v) ? v : def;
    }
    // f(value) for the keys 1 ... count of a section in turn, `def` for each one missing.
    template <class F> void ForNumbers(int section, int count, QByteArrayView def, F&& f) const {
        int q = 1;
        if (section >= 0) {
            const Sect& s = sections_[std::size_t(section)];
            const char* run = bytes_.data() + s.runStart;
            for (const int inRun = std::min(count, int(s.runCount)); q <= inRun; ++q)
                f(QByteArrayView(run + RunValueAt[std::size_t(q)], 1));
        }
        for (; q <= count; ++q)
            f(Value(section, q, def));
    }
    qint32 Integer(int section, Key key, qint32 def) const {
        QByteArrayView v;
        qint32 n = 0;
        return Lookup(section, key, v) && ParseInteger(v, n) ? n : def;
    }

private:
    // The viewer writes the marks of a team as lines "1=v", "2=v", ... with CR LF and one
    // character each. Such a run needs no index: the value of key q lies RunValueAt[q] bytes
    // after the run's start.
    static constexpr std::array<quint32, 257> RunValueAt = [] {
        std::array<quint32, 257> at{};
        quint32 line = 0; // where the line of key q starts
        for (quint32 q = 1; q <= 256; ++q) {
            const quint32 digits = q < 10 ? 1 : q < 100 ? 2 : 3;
            at[q] = line + digits + 1;
            line += digits + 4;
        }
        return at;
    }();
    // Eight bytes a key, so that the index of a large file stays small beside its bytes.
    struct Span {
        quint32 start = 0;
        quint16 length = 0;
        quint8 tag = 0; // the number, or the Key
    };
    struct Sect {
        qsizetype nameStart = 0;
        qsizetype nameLength = 0;
        quint32 hash = 0;
        quint32 numbersBegin = 0; // its range in numbers_
        quint32 numbersEnd = 0;
        quint32 namedBegin = 0; // its range in named_
        quint32 namedEnd = 0;
        quint32 runStart = 0; // keys 1 ... runCount: a run of mark lines
        quint32 runCount = 0;
        // numbers_ holds the keys runCount + 1, runCount + 2, ... in order from numbersBegin.
        bool dense = true;
    };

    int Find(QByteArrayView name, quint32 hash) const;
    bool LookupSparse(const Sect& s, int number, QByteArrayView& value) const;
    void Insert(quint32 hash, quint32 section);

    QByteArrayView bytes_;
    std::vector<Sect> sections_;
    std::vector<Span> numbers_;
    std::vector<Span> named_;
    std::vector<quint32> slots_; // open addressing: section number + 1, 0 for free
};

// The whole file: sections and keys in their fixed order, Windows-1251, CR LF line ends.
// Teams whose names share a section (letter case and end blanks aside, or with a fixed
// section) share it as the INI service would have it: the later team's values in the earlier
// keys' places.
QByteArray Write(const TourData& tour);

enum class ReadStatus { Read, BadVersion, BadQuestionCount };
// Whole: everything a Load takes. TeamsOnly: what a Continue takes (no question count, no
// marks). Any bytes at all are accepted; missing keys give "ERROR" and 0 counts. UTF-8 bytes
// (CodePage::IsUtf8Text) are read as their Windows-1251 form.
enum class ReadPart { Whole, TeamsOnly };
ReadStatus Read(QByteArrayView bytes, ReadPart part, TourData& out);

// The bytes readers index: Windows-1251 as they are, UTF-8 converted into `kept`.
QByteArrayView InCodePage(QByteArrayView bytes, QByteArray& kept);

// The names of the teams listed in "Commands" that have no section of their own, in row order.
std::vector<QByteArray> TeamsWithoutSection(const Index& file);

// The question asked before a file with teams without sections is read: how many of how many
// teams lack results, the first few names, then `question`.
QString IncompleteFileText(const std::vector<QString>& names, int teamCount,
                           const QString& question);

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
// Names are checked as they are stored: in Windows-1251.
std::vector<NameProblem> CheckTeamNames(const std::vector<QString>& names,
                                        NameUse use = NameUse::Save);
std::vector<NameProblem> CheckTeamNames(const std::vector<QByteArray>& names, NameUse use);

} // namespace TourFormat
