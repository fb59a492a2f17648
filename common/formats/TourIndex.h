// The tournament file's bytes indexed in one pass: the format's key names, and the byte rules
// the index reads names, values and numbers by.
#pragma once

#include <QByteArrayView>
#include <algorithm>
#include <array>
#include <vector>

namespace TourFormat {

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

} // namespace TourFormat
