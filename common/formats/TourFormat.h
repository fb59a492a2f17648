// The tournament file without any window, for both programs: its section and key names, its
// reading rule applied to the bytes in one pass, the order its values are taken in, the bytes
// written from plain data, and the team names the format can hold. The index and the name check
// have headers of their own, included here, so that users need only this one.
#pragma once

#include "IniScan.h"
#include "TeamNames.h"
#include "TourIndex.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <array>
#include <bit>
#include <initializer_list>
#include <vector>

// A team's marks, one bit per question from 0: taken or not. Bits, not a list of flags, so that
// a file's marks reach the document's records as whole words.
class TourMarks {
public:
    static constexpr std::size_t Max = 256; // the most questions a file's count can name
    using Words = std::array<quint64, Max / 64>;

    TourMarks() = default;
    TourMarks(std::initializer_list<bool> marks) {
        for (const bool m : marks)
            push_back(m);
    }
    // The first `count` bits of `words` (at most Max).
    static TourMarks FromWords(const Words& words, std::size_t count) {
        TourMarks m;
        m.size_ = std::min(count, Max);
        for (std::size_t w = 0; w < m.words_.size(); ++w) {
            const std::size_t from = w * 64;
            m.words_[w] = from >= m.size_ ? 0
                          : m.size_ - from >= 64
                              ? words[w]
                              : words[w] & ((quint64(1) << (m.size_ - from)) - 1);
        }
        return m;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool operator[](std::size_t q) const { return q < size_ && (words_[q / 64] >> (q % 64)) & 1; }
    // Without a branch on `on`: a file's marks follow no pattern a branch could guess.
    void set(std::size_t q, bool on) {
        if (q >= size_)
            return;
        const quint64 bit = quint64(1) << (q % 64);
        words_[q / 64] = (words_[q / 64] & ~bit) | (quint64(on) << (q % 64));
    }
    void assign(std::size_t count, bool on) {
        words_ = {};
        size_ = 0;
        resize(count, on);
    }
    void resize(std::size_t count, bool on = false) {
        count = std::min(count, Max);
        if (count > size_ && on)
            Fill(size_, count, true);
        else if (count < size_)
            Fill(count, size_, false);
        size_ = count;
    }
    void push_back(bool on) {
        if (size_ < Max) {
            ++size_;
            set(size_ - 1, on);
        }
    }
    const Words& words() const { return words_; }
    // How many are taken.
    std::size_t count() const {
        std::size_t n = 0;
        for (const quint64 w : words_)
            n += std::size_t(std::popcount(w));
        return n;
    }
    bool operator==(const TourMarks&) const = default;

private:
    // Bits from ... to - 1, a word at a time.
    void Fill(std::size_t from, std::size_t to, bool on) {
        for (std::size_t w = from / 64; w * 64 < to; ++w) {
            const std::size_t lo = std::max(from, w * 64) - w * 64;
            const std::size_t hi = std::min(to, w * 64 + 64) - w * 64;
            const quint64 mask =
                (hi == 64 ? ~quint64(0) : (quint64(1) << hi) - 1) & ~((quint64(1) << lo) - 1);
            words_[w] = on ? words_[w] | mask : words_[w] & ~mask;
        }
    }

    Words words_{}; // bits past size() are 0
    std::size_t size_ = 0;
};

struct TourTeam {
    QString Name;
    QString Number;
    QString Amount;    // in-tour count, as the cell shows it
    QString AllAmount; // total
    QString Rating;
    TourMarks Marks; // one per question: answered or not
    // Taken from the bytes by the reader and not written: the total the team carried into the
    // stored tour, and the one it carries into the next (see the functions of the same names).
    qint32 CarriedIntoStoredTour = 0;
    qint32 CarriedIntoNextTour = 0;
};

// One of the program's own values, kept in a section of its own (TourFormat::OwnSection).
struct TourExtra {
    QByteArray Key; // ASCII, no '=' and no line break
    QString Value;  // one line of at most MaxValueLength characters, escaped by its owner
    bool operator==(const TourExtra&) const = default;
};

struct TourData {
    QString Name;
    QString Complementary;
    QString Link;
    quint8 TeamCount = 0;
    quint8 QuestionCount = 0;
    // "ComAmount" as the file holds it, before the count keeps its low 8 bits: our own files
    // never hold more than 255, so a larger one marks a damaged or forged file.
    qint32 StoredTeamCount = 0;
    std::vector<TourTeam> Teams; // TeamCount entries, in table order
    // Rows (from 1) whose team has no section of its own: what a file cut off early shows.
    std::vector<int> TeamsWithoutSection;
    // The program's own keys in their order: written after every team's section, and only when
    // there are any, so that a file without them is written as before.
    std::vector<TourExtra> Extras;
};

namespace TourFormat {

constexpr qint32 Version = 2;
constexpr int MaxQuestions = 250; // the rating column's index must stay within 8 bits
constexpr int MaxValueLength = IniScan::MaxValueLength;
// The largest file the writer makes (255 teams, each named in its section, its number and the
// team list, 250 marks, every text 2047 characters) is about 2.2 MB; a file eight times that
// is none of ours, and is refused before it is read.
constexpr qint64 MaxFileBytes = 16 << 20;

// The fixed sections, and the defaults readers give for what a file lacks.
inline constexpr QByteArrayView FileSection = "File";
inline constexpr QByteArrayView TournamentSection = "Tournament";
inline constexpr QByteArrayView CommandsSection = "Commands";
inline constexpr QByteArrayView Missing = "ERROR";
// The section of the program's own keys. Its name is enclosed in double quotes, which the reading
// rule takes off every value, so no team's name (a value of "Commands") can ever be it; readers
// that do not know it never look it up, and read such a file as before.
inline constexpr QByteArrayView OwnSection = "\"Tablivo\"";

// Counts are 8-bit: a stored count keeps its low 8 bits.
inline quint8 Count(qint32 stored) {
    return static_cast<quint8>(stored);
}

// The file's values in the order every reader takes them, spelled out once: the headings
// ("Missing" for one the file lacks), the counts as stored (0 for one it lacks), then for each
// team 1 ... Count(teams) listed in "Commands" its name ("Missing" when not listed), its section
// (-1 for none) and number, its marks 1 ... the count that `Counts` answers, and its in-tour
// count, total and rating; `missing` stands for any team value its section lacks. Values are
// views into the index's bytes. The visitor has:
//   void Headings(QByteArrayView name, QByteArrayView complementary, QByteArrayView link);
//   int Counts(qint32 teams, qint32 questions); // the marks to walk per team; < 0 stops the walk
//   void Team(int row, QByteArrayView name, int section, QByteArrayView number);
//   void Mark(QByteArrayView mark);
//   void Totals(QByteArrayView amount, QByteArrayView allAmount, QByteArrayView rating);
template <class Visitor> void Walk(const Index& file, QByteArrayView missing, Visitor&& visit) {
    const int tournament = file.Section(TournamentSection);
    visit.Headings(file.Value(tournament, Key::Name, Missing),
                   file.Value(tournament, Key::Complementary, Missing),
                   file.Value(tournament, Key::Link, Missing));
    const qint32 teams = file.Integer(tournament, Key::ComAmount, 0);
    const int marks = visit.Counts(teams, file.Integer(tournament, Key::QAmount, 0));
    if (marks < 0)
        return;
    const int commands = file.Section(CommandsSection);
    for (int row = 1, last = Count(teams); row <= last; ++row) {
        const QByteArrayView name = file.Value(commands, row, Missing);
        const int section = file.Section(name);
        visit.Team(row, name, section, file.Value(section, Key::Number, missing));
        file.ForNumbers(section, marks, missing, [&](QByteArrayView mark) { visit.Mark(mark); });
        visit.Totals(file.Value(section, Key::Amount, missing),
                     file.Value(section, Key::AllAmount, missing),
                     file.Value(section, Key::Rating, missing));
    }
}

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

// The keys of the own section of `bytes` (in the code page), in their order, the first of each
// key only, values cleaned by the reading rule; none when the file has no such section.
std::vector<TourExtra> ReadExtras(QByteArrayView bytes);

// Read, first refusing text in an encoding that is neither the code page nor UTF-8; what both
// programs say of a refused file, or empty when it was read.
QString ReadOrRefuse(QByteArrayView bytes, ReadPart part, TourData& out);

// The bytes readers index: Windows-1251 as they are, UTF-8 converted into `kept`.
QByteArrayView InCodePage(QByteArrayView bytes, QByteArray& kept);

// What readers say of a file in an encoding they do not read (CodePage::ForeignEncoding).
QString ForeignEncodingText(const QString& encoding);

// The names of the teams listed in "Commands" that have no section of their own, in row order.
std::vector<QByteArray> TeamsWithoutSection(const Index& file);

// The names of the teams a file read lists without their section (their marks read as
// nothing), in row order; empty for a whole file.
std::vector<QString> TeamsWithoutResults(const TourData& tour);

// The question asked before a file with teams without sections is read: how many of how many
// teams lack results, the first few names, then `question`.
QString IncompleteFileText(const std::vector<QString>& names, int teamCount,
                           const QString& question);

// The total a team carries into the next tour: its stored total ("AllAmount"), or 0 when
// that is no whole number.
qint32 CarriedTotalForNextTour(QByteArrayView allAmount);
// The total a team carried into its stored tour: "AllAmount" minus "Amount", or 0 when
// either is no whole number or the difference is negative.
qint32 CarriedTotalOfStoredTour(QByteArrayView amount, QByteArrayView allAmount);

} // namespace TourFormat
