// The tournament file on bytes: one pass to index it, one sized buffer to write it.
#include "TourFormat.h"

#include "CodePage.h"

#include <QChar>
#include <QHash>
#include <QHashSeed>
#include <QStringList>
#include <algorithm>
#include <bitset>
#include <cstring>
#include <limits>

namespace {

// Reads and writes the tournament file's INI text directly as bytes. The Index constructor walks
// the text once and notes where the values of a section lie; lookups then return slices of that
// text, which must therefore stay alive as long as they are used. Read brings the input into the
// code page, indexes it and follows the team list to the section named after a team. Write goes
// the other way through Writer, which runs the same output code twice, first to measure and then
// to fill the buffer. CheckTeamNames applies the reader's folding and value rules to names.
constexpr std::array<QByteArrayView, TourFormat::KeyCount> KeyNames = {
    "FileVersion", "Name",   "Complementary", "Link",      "ComAmount",
    "QAmount",     "Number", "Amount",        "AllAmount", "Rating"};

inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// What the one pass looks for, byte by byte: one load and one test a byte.
enum : quint8 { LineEnd = 1, Equals = 2, Blank = 4, Digit = 8 };
// The classes are separate bits, so one mask can ask for several at once. Class 0 is a byte with
// no special meaning.
constexpr std::array<quint8, 256> ByteClass = [] {
    std::array<quint8, 256> t{};
    t['\n'] = t['\r'] = LineEnd;
    t['='] = Equals;
    t[' '] = t['\t'] = t['\v'] = t['\f'] = Blank;
    for (int c = '0'; c <= '9'; ++c)
        t[std::size_t(c)] = Digit;
    return t;
}();

inline quint8 classOf(char c) {
    return ByteClass[quint8(c)];
}

inline bool isLineEnd(char c) {
    return classOf(c) & LineEnd;
}

// "1=" ... "255=": what a key line of a number starts with when the viewer wrote it.
struct NumberKey {
    // There is no terminator: "255=" fills all four places. The length counts the '='.
    std::array<char, 4> text{};
    int length = 0;
};
// Entry 0 stays empty. For 105 the digits are 105 / 100 = 1, 105 / 10 % 10 = 0 and 105 % 10 = 5,
// which gives "105=" and length 4.
constexpr std::array<NumberKey, 256> NumberKeys = [] {
    std::array<NumberKey, 256> t{};
    for (int n = 1; n < 256; ++n) {
        NumberKey& k = t[std::size_t(n)];
        if (n >= 100)
            k.text[std::size_t(k.length++)] = char('0' + n / 100);
        if (n >= 10)
            k.text[std::size_t(k.length++)] = char('0' + n / 10 % 10);
        k.text[std::size_t(k.length++)] = char('0' + n % 10);
        k.text[std::size_t(k.length++)] = '=';
    }
    return t;
}();

inline QByteArrayView trimmed(QByteArrayView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

// Each byte's character folded as Qt folds it, so that names compare as they do in the INI
// layer. Characters outside the code page fold the same way for the writer's section names.
const std::array<char16_t, 256>& foldedChars() {
    // Built on the first call and kept, so the decoder runs once for a byte value.
    static const auto table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const char16_t u = CodePage::Decode(QByteArrayView(&c, 1))[0].unicode();
            t[std::size_t(b)] = static_cast<char16_t>(QChar::toCaseFolded(u));
        }
        return t;
    }();
    return table;
}

// One character is one byte in the code page, so names of different length cannot be equal.
bool sameName(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    const auto& fold = TourFormat::FoldTable();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (fold[quint8(a[i])] != fold[quint8(b[i])])
            return false;
    return true;
}

// Seeded per process like QHash, so crafted files cannot aim at collisions.
quint32 nameHash(QByteArrayView name) {
    // Hashing the folded bytes makes names that sameName calls equal hash alike. The seed may
    // differ from run to run, so a hash must not be stored.
    const auto& fold = TourFormat::FoldTable();
    quint64 h = 0xcbf29ce484222325ULL ^ QHashSeed::globalSeed();
    for (const char c : name)
        h = (h ^ fold[quint8(c)]) * 0x100000001b3ULL;
    // The table picks a slot by the low bits, so the high ones are mixed into them before the cut
    // to 32 bits.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<quint32>(h);
}

// The named key, or -1 for a key the format does not read.
int keyId(QByteArrayView key) {
    // The position in KeyNames is the number of the key, which serves as the tag of its Span.
    for (int i = 0; i < TourFormat::KeyCount; ++i)
        if (KeyNames[std::size_t(i)].size() == key.size() &&
            sameName(KeyNames[std::size_t(i)], key))
            return i;
    return -1;
}

// The value rule: end blanks and one pair of enclosing quotes dropped, at most 2047 characters.
inline QByteArrayView cleanValue(QByteArrayView raw) {
    // The order matters: blanks around the quotes go, blanks inside them stay. A lone quote
    // character is kept, as a pair needs two.
    QByteArrayView v = trimmed(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    // The cut also keeps the size within the 16 bits that a Span has for it.
    if (v.size() > TourFormat::MaxValueLength)
        v = v.first(TourFormat::MaxValueLength);
    return v;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

namespace TourFormat {

// Key's values index KeyNames, so the enumeration and the table must keep the same order.
QByteArrayView KeyName(Key key) {
    return KeyNames[std::size_t(key)];
}

// Name comparison, hashing and the duplicate check in CheckTeamNames all go through this table, so
// they agree on which names are equal.
const std::array<quint8, 256>& FoldTable() {
    // Each byte folds to the first byte whose character folds alike.
    static const auto table = [] {
        const auto& chars = foldedChars();
        std::array<quint8, 256> t{};
        for (int b = 0; b < 256; ++b) {
            // The search stops at b at the latest, where a character meets itself, so the result
            // fits a byte.
            int first = 0;
            while (chars[std::size_t(first)] != chars[std::size_t(b)])
                ++first;
            t[std::size_t(b)] = static_cast<quint8>(first);
        }
        return t;
    }();
    return table;
}

// Expects text without end blanks; a blank makes it fail. `out` is written only on success.
bool ParseInteger(QByteArrayView s, qint32& out) {
    qsizetype hexAt = -1;
    // hexAt is where the digits begin. "0x" alone is too short for the prefix and fails as a
    // decimal at the 'x'; "$" alone fails for want of digits.
    if (s.startsWith('$'))
        hexAt = 1;
    else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        hexAt = 2;
    if (hexAt > 0) {
        const QByteArrayView digits = s.sliced(hexAt);
        if (digits.isEmpty())
            return false;
        quint64 v = 0;
        for (const char c : digits) {
            const int d = hexDigit(c);
            if (d < 0)
                return false;
            v = v * 16 + static_cast<quint64>(d);
            // Tested after each digit, so v cannot overflow 64 bits however long the text is.
            // Leading zeros do no harm.
            if (v > 0xFFFFFFFFull)
                return false;
        }
        // The digits are taken as a 32-bit pattern: $FFFFFFFF gives -1 and 0x80000000 gives
        // -2147483648.
        out = static_cast<qint32>(static_cast<quint32>(v));
        return true;
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    if (i == s.size())
        return false;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // The bound is one above the largest positive value, so that the digits of -2147483648
        // pass. The test after the sign is applied then refuses 2147483648 without a minus.
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL)
        return false;
    out = static_cast<qint32>(v);
    return true;
}

// Positions are kept in 32 bits, so bytes beyond that range are left out. The loop takes one line
// a turn, with p at its start. The open section is sections_.back() while inSection holds: its
// first marks may form a run that is only counted from runStart, later numbers get Spans in
// numbers_, and named keys get Spans in named_.
Index::Index(QByteArrayView bytes)
    : bytes_(bytes.first(std::min<qsizetype>(bytes.size(), std::numeric_limits<quint32>::max()))) {
    const char* const d = bytes_.data();
    const char* const e = d + bytes_.size();
    // Sections are numbered in 32 bits; a file with more could not be held anyway.
    constexpr std::size_t maxEntries = std::numeric_limits<quint32>::max() - 1;
    bool inSection = false; // false while the lines belong to no first section of its name
    // Both sets belong to the open section and make the first occurrence of a key win. Keys of the
    // run are not entered here, so runCount has to be asked as well.
    std::bitset<256> numbersSeen;
    unsigned namedSeen = 0;
    quint32 numbersBegin = 0;
    const char* p = d;
    while (p < e) {
        // The line the viewer writes most, a mark: the next number, '=', one character, CR LF.
        // It is taken whole here; any other line goes the general way below.
        if (inSection && sections_.back().dense) {
            Sect& sect = sections_.back();
            // While a section is dense, keys 1 to runCount + stored are present without a gap, so
            // the next key is known: 3 in the run and 2 stored make it 6.
            const std::size_t stored = numbers_.size() - numbersBegin;
            const std::size_t next = sect.runCount + stored + 1;
            if (next < 256) {
                // The length is tested first, so no byte past e is read. The value must be neither
                // blank nor a line end: a blank would have to be trimmed to an empty value, which
                // the general way does.
                const NumberKey& k = NumberKeys[next];
                const int l = k.length;
                if (e - p >= l + 3 && p[0] == k.text[0] && p[1] == k.text[1] &&
                    (l < 3 || p[2] == k.text[2]) && (l < 4 || p[3] == k.text[3]) &&
                    !(classOf(p[l]) & (Blank | LineEnd)) && p[l + 1] == '\r' && p[l + 2] == '\n') {
                    const auto at = static_cast<quint32>(p - d);
                    // The first mark opens the run. Lines of the run have a fixed form, so their
                    // places can be computed and need no Span.
                    if (stored == 0 && sect.runCount == 0) {
                        sect.runStart = at;
                        sect.runCount = 1;
                    } else if (stored == 0 && at == sect.runStart + RunValueAt[next] - quint32(l)) {
                        // A run goes on only while its lines touch: with "1=x" CR LF at 100, key 2
                        // must start at 105. After any line in between, later keys are stored as
                        // Spans.
                        ++sect.runCount; // right after the run's last line
                    } else if (numbers_.size() < maxEntries) {
                        // The Span points at the value, l bytes into the line, and carries the
                        // number as its tag.
                        numbersSeen.set(next);
                        numbers_.push_back(Span{at + quint32(l), 1, static_cast<quint8>(next)});
                    } else {
                        // With no room left the line is still consumed, or the loop would never
                        // move on.
                        p += l + 3;
                        continue;
                    }
                    p += l + 3;
                    continue;
                }
            }
        }
        const char* b = p;
        while (b < e && isBlank(*b))
            ++b;
        const char* end = b;
        if (b < e && *b == '[') {
            while (end < e && !isLineEnd(*end))
                ++end;
            // The name ends at the first ']' and what follows is ignored. Without a ']' it runs to
            // the line's end.
            const QByteArrayView rest(b + 1, end - b - 1);
            const qsizetype close = rest.indexOf(']');
            const QByteArrayView name = trimmed(close >= 0 ? rest.first(close) : rest);
            const quint32 hash = nameHash(name);
            // A new header closes the open section. This must come before inSection is cleared and
            // before a new section becomes the last one.
            if (inSection)
                sections_.back().numbersEnd = static_cast<quint32>(numbers_.size());
            inSection = false;
            // The first section of a name counts; later ones are not read.
            if (Find(name, hash) < 0 && sections_.size() < maxEntries) {
                const auto number = static_cast<quint32>(sections_.size());
                Sect sect;
                sect.nameStart = name.data() - d;
                sect.nameLength = name.size();
                sect.hash = hash;
                numbersBegin = static_cast<quint32>(numbers_.size());
                sect.numbersBegin = numbersBegin;
                sect.namedBegin = sect.namedEnd = static_cast<quint32>(named_.size());
                sections_.push_back(sect);
                // Called after push_back, because Insert counts the new section in
                // sections_.size() and leaves out the last entry when it rebuilds the table.
                Insert(hash, number);
                inSection = true;
                numbersSeen.reset();
                namedSeen = 0;
            }
        } else {
            // A key line: the key before the first '=', the value after it to the line's end.
            // A key of digits alone is read as its number on the way.
            unsigned digits = 0;
            // Unsigned, so a long row of digits wraps round without harm; the length test below
            // discards such a key.
            unsigned number = 0;
            quint8 c = 0;
            // c keeps the class of the byte that stopped the loop, which tells a key line from a
            // line without '='.
            while (end < e && !((c = classOf(*end)) & (LineEnd | Equals))) {
                if (c & Digit) {
                    number = number * 10 + unsigned(*end - '0');
                    ++digits;
                }
                ++end;
            }
            if (end < e && (c & Equals)) {
                const char* const eq = end;
                ++end;
                while (end < e && !isLineEnd(*end))
                    ++end;
                const char* keyEnd = eq;
                while (keyEnd > b && isBlank(keyEnd[-1]))
                    --keyEnd;
                // Comparing this length with the count of digits finds other characters in the
                // key: "1 2" has two digits but length 3, so it is no number. "01" is refused for
                // its leading zero.
                const auto keyLength = std::size_t(keyEnd - b);
                // The writer's numbers: 1 to 255, no sign, no leading zero.
                if (digits != keyLength || keyLength > 3 || *b == '0' || number > 255)
                    number = 0;
                // Lines outside a counted section, lines without a key and lines starting with ';'
                // end here.
                if (inSection && keyLength > 0 && *b != ';') {
                    // A number needs no search among the names. -1 stands for no named key, so an
                    // unknown name is dropped below.
                    const int id = number > 0 ? -1 : keyId(QByteArrayView(b, keyEnd));
                    const bool seen =
                        number > 0 && (number <= sections_.back().runCount || numbersSeen[number]);
                    if (((number > 0 && !seen) || (id >= 0 && !(namedSeen & (1u << id)))) &&
                        numbers_.size() < maxEntries) {
                        const QByteArrayView value = cleanValue(QByteArrayView(eq + 1, end));
                        // The tag is the number itself in numbers_ and the Key in named_; which
                        // vector holds the Span tells them apart.
                        const Span span{static_cast<quint32>(value.data() - d),
                                        static_cast<quint16>(value.size()),
                                        static_cast<quint8>(number > 0 ? int(number) : id)};
                        if (number > 0) {
                            // A number other than the expected one clears dense: after 1 and 2, a
                            // 4 does. The quick way above then stays off for the rest of the
                            // section.
                            numbersSeen.set(number);
                            // Keys 1, 2, 3 ... in order land in their own slots.
                            if (number !=
                                sections_.back().runCount + (numbers_.size() - numbersBegin) + 1)
                                sections_.back().dense = false;
                            numbers_.push_back(span);
                        } else {
                            namedSeen |= 1u << id;
                            named_.push_back(span);
                            // A section's named Spans lie side by side, so moving the end is
                            // enough to take in the new one.
                            ++sections_.back().namedEnd;
                        }
                    }
                }
            }
        }
        // The line's end: CR LF, CR or LF.
        p = end;
        // CR LF counts as one end. A CR as the very last byte has no next byte to look at, hence
        // the bound.
        if (p < e)
            p += *p == '\r' && p + 1 < e && p[1] == '\n' ? 2 : 1;
    }
    // The last section has no header after it that would close it.
    if (inSection)
        sections_.back().numbersEnd = static_cast<quint32>(numbers_.size());
    // Keys given out of order are put in order, so that each is found by halving.
    for (Sect& sect : sections_) {
        if (sect.dense)
            continue;
        const auto first = numbers_.begin() + sect.numbersBegin;
        const auto last = numbers_.begin() + sect.numbersEnd;
        // Tags are unique within a section, so the order is definite. Keys 2, 1, 3 turn out dense
        // after sorting; 1, 2, 4 stay sparse.
        std::sort(first, last, [](const Span& x, const Span& y) { return x.tag < y.tag; });
        sect.dense = true;
        for (auto it = first; it != last && sect.dense; ++it)
            sect.dense = it->tag == sect.runCount + (it - first) + 1;
    }
}

int Index::Find(QByteArrayView name, quint32 hash) const {
    if (slots_.empty())
        return -1;
    const std::size_t mask = slots_.size() - 1;
    // The table's size is a power of two, so the mask wraps the probe: with 16 slots, hash 31
    // starts at 15 and goes on at 0. Insert always leaves free slots, so the loop ends at one if
    // the name is not there.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const quint32 slot = slots_[i];
        if (slot == 0)
            return -1;
        const Sect& s = sections_[slot - 1];
        // The full hash is compared first, which spares most comparisons of names that merely
        // share a slot.
        if (s.hash == hash && sameName(bytes_.sliced(s.nameStart, s.nameLength), name))
            return static_cast<int>(slot - 1);
    }
}

void Index::Insert(quint32 hash, quint32 section) {
    // At most three quarters full, so a probe ends soon.
    if ((sections_.size() + 1) * 4 > slots_.size() * 3) {
        // The sizes run 16, 32, 64. The 12th section gives 13 * 4 = 52 against 16 * 3 = 48 and so
        // doubles the first table. Places depend on the size, so the older sections are entered
        // anew from their stored hashes.
        slots_.assign(std::max<std::size_t>(16, slots_.size() * 2), 0);
        // The bound leaves out the newest section, which is entered below; otherwise it would
        // stand in the table twice.
        for (std::size_t s = 0; s + 1 < sections_.size(); ++s) {
            std::size_t i = sections_[s].hash & (slots_.size() - 1);
            while (slots_[i] != 0)
                i = (i + 1) & (slots_.size() - 1);
            slots_[i] = static_cast<quint32>(s + 1);
        }
    }
    std::size_t i = hash & (slots_.size() - 1);
    while (slots_[i] != 0)
        i = (i + 1) & (slots_.size() - 1);
    // Stored as number + 1, because 0 marks a free slot.
    slots_[i] = section + 1;
}

// Trimmed as header names are, so a name with end blanks still finds its section. The result is -1
// when there is none.
int Index::Section(QByteArrayView name) const {
    const QByteArrayView t = trimmed(name);
    return Find(t, nameHash(t));
}

bool Index::Lookup(int section, Key key, QByteArrayView& value) const {
    // Section() gives -1 for an unknown name, so its result can be passed on here without a test.
    if (section < 0)
        return false;
    const Sect& s = sections_[std::size_t(section)];
    // A plain walk will do, since a section holds a named key at most once and there are KeyCount
    // of them.
    for (quint32 i = s.namedBegin; i < s.namedEnd; ++i)
        if (named_[i].tag == quint8(key)) {
            value = bytes_.sliced(named_[i].start, named_[i].length);
            return true;
        }
    return false;
}

bool Index::LookupSparse(const Sect& s, int number, QByteArrayView& value) const {
    // Relies on the Spans being ordered by tag, which the constructor sees to. Keys of the run
    // have no Span and are not found here.
    const auto first = numbers_.begin() + s.numbersBegin;
    const auto last = numbers_.begin() + s.numbersEnd;
    const auto it =
        std::lower_bound(first, last, number, [](const Span& a, int n) { return a.tag < n; });
    if (it == last || it->tag != number)
        return false;
    value = bytes_.sliced(it->start, it->length);
    return true;
}

} // namespace TourFormat

namespace {

QString decode(QByteArrayView bytes) {
    return CodePage::Decode(bytes);
}

// The writer's view of one section: which team writes its keys last, and whose name heads it.
struct Group {
    int head = -1; // the team whose name the header shows; -1 for a fixed section
    int last = -1; // the team whose values it holds; -1 for none
};

// Indexes into groups_. Assign creates these three first and in this order, so the teams' own
// groups start at 3.
constexpr int FileGroup = 0;
constexpr int TournamentGroup = 1;
constexpr int CommandsGroup = 2;

// A section name folded the way the INI layer finds sections: line breaks written as blanks,
// end blanks dropped, each character folded.
QString sectionKey(QStringView name) {
    const auto& chars = foldedChars();
    qsizetype b = 0;
    qsizetype e = name.size();
    auto blank = [](QChar c) {
        const char16_t u = c.unicode();
        return u == ' ' || u == '\t' || u == '\v' || u == '\f' || u == '\r' || u == '\n';
    };
    // Line breaks count as blanks at the ends too, because Text() writes them as blanks and the
    // reader would then trim them.
    while (b < e && blank(name[b]))
        ++b;
    while (e > b && blank(name[e - 1]))
        --e;
    // Folding here gives one character for one character, so the length is known beforehand.
    QString key(e - b, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    for (qsizetype i = b; i < e; ++i) {
        const QChar c = name[i];
        // Characters with a byte in the code page use the table that the reader's names go
        // through; a negative result means Qt's own folding is used instead.
        const int byte = CodePage::ByteOf(c);
        *out++ = c == u'\r' || c == u'\n' ? u' '
                 : byte >= 0              ? chars[std::size_t(byte)]
                                          : static_cast<char16_t>(QChar::toCaseFolded(c.unicode()));
    }
    return key;
}

class Writer {
public:
    // The tour is held by reference and must outlive the writer. `teams` must not exceed the
    // number of stored teams, since Team() does not check its index.
    Writer(const TourData& tour, int teams) : tour_(tour), teams_(teams) {}

    QByteArray Bytes() {
        Assign();
        // Sized beforehand, so the bytes go in once.
        for (pass_ = 0; pass_ < 2; ++pass_) {
            // Both passes run the same WriteAll, so each helper has to count in pass 0 exactly the
            // bytes it writes in pass 1. A difference would leave the buffer short or overrun it.
            size_ = 0;
            WriteAll();
            if (pass_ == 0) {
                out_ = QByteArray(size_, Qt::Uninitialized);
                at_ = out_.data();
            }
        }
        Q_ASSERT(at_ == out_.data() + out_.size());
        return out_;
    }

private:
    const TourTeam& Team(int r) const { return tour_.Teams[std::size_t(r)]; }

    // Teams that share a section with a fixed one or with each other (as the INI layer sees
    // names) write into the first such section; the common case is one section per team.
    void Assign() {
        // The fixed groups start without a team; `last` stays -1 unless a team's name folds to
        // theirs.
        groups_.assign(3, Group{});
        QHash<QString, int> byName;
        byName.reserve(teams_ + 3);
        byName.insert(sectionKey(u"File"), FileGroup);
        byName.insert(sectionKey(u"Tournament"), TournamentGroup);
        byName.insert(sectionKey(u"Commands"), CommandsGroup);
        for (int r = 0; r < teams_; ++r) {
            const QString key = sectionKey(Team(r).Name);
            auto it = byName.constFind(key);
            // Teams "Ab", "X" and "AB" make two groups: the first with head 0 and last 2, the
            // second with head and last 1. The header shows "Ab" and the values are those of "AB".
            if (it == byName.constEnd()) {
                it = byName.insert(key, int(groups_.size()));
                groups_.push_back({r, -1});
            }
            // Also runs for the team that has just made the group, so `last` is set before the
            // group is written.
            groups_[std::size_t(*it)].last = r;
        }
    }

    void Raw(QByteArrayView bytes) {
        if (pass_ == 1) {
            std::memcpy(at_, bytes.data(), std::size_t(bytes.size()));
            at_ += bytes.size();
        }
        size_ += bytes.size();
    }
    // Text as one line: a line break would end the value early.
    void Text(QStringView text) {
        if (pass_ == 1) {
            char* from = at_;
            // EncodeTo returns the end of what it wrote, and just that stretch is searched for
            // line breaks.
            at_ = CodePage::EncodeTo(at_, text);
            for (char* p = from; p < at_; ++p)
                if (*p == '\r' || *p == '\n')
                    *p = ' ';
        }
        // Counts one byte for each UTF-16 unit. EncodeTo must write the same number, or the two
        // passes disagree.
        size_ += text.size();
    }
    void Section(QByteArrayView name) {
        Raw(Open);
        Raw(name);
        Raw(Close);
    }
    void Line(QByteArrayView key, QStringView value) {
        Raw(key);
        Raw(Equals);
        Text(value);
        Raw(CrLf);
    }
    void Line(QByteArrayView key, QByteArrayView value) {
        Raw(key);
        Raw(Equals);
        Raw(value);
        Raw(CrLf);
    }
    static constexpr QByteArrayView Open{"[", 1};
    static constexpr QByteArrayView Close{"]\r\n", 3};
    static constexpr QByteArrayView Equals{"=", 1};
    static constexpr QByteArrayView CrLf{"\r\n", 2};
    bool Mark(const TourTeam& t, int q) const {
        // Questions count from 1, marks from 0. A question beyond the stored marks reads as not
        // taken.
        const auto i = std::size_t(q - 1);
        return i < t.Marks.size() && t.Marks[i];
    }
    void Marks(const TourTeam& t, int from) {
        if (from > tour_.QuestionCount)
            return;
        // Both forms of a mark line have the same length, so the size follows from running sums.
        // For questions 10 to 12 it is 63 - 45 = 18 bytes, three lines of six. `from` must be at
        // least 1.
        if (pass_ == 0) {
            size_ += markBytes_[tour_.QuestionCount] - markBytes_[std::size_t(from - 1)];
            return;
        }
        // Marks may be fewer than the questions; the questions past n are written as 0.
        const auto n = std::min<std::size_t>(t.Marks.size(), tour_.QuestionCount);
        for (std::size_t q = std::size_t(from); q <= tour_.QuestionCount; ++q) {
            const QByteArray& line = markLines_[q][q <= n && t.Marks[q - 1] ? 1 : 0];
            std::memcpy(at_, line.constData(), std::size_t(line.size()));
            at_ += line.size();
        }
    }
    void Sums(const TourTeam& t) {
        Line(KeyName(TourFormat::Key::Number), t.Number);
        Line(KeyName(TourFormat::Key::Amount), t.Amount);
        Line(KeyName(TourFormat::Key::AllAmount), t.AllAmount);
        Line(KeyName(TourFormat::Key::Rating), t.Rating);
    }
    // What a team adds to a fixed section it shares: its keys after the section's own.
    void Appended(int group) {
        // The team's keys follow directly on the section's own, without a header, as both belong
        // to the same section.
        const int last = groups_[std::size_t(group)].last;
        if (last < 0)
            return;
        Marks(Team(last), 1);
        Sums(Team(last));
    }
    static QByteArrayView KeyName(TourFormat::Key key) { return TourFormat::KeyName(key); }

    void WriteAll() {
        using TourFormat::Key;
        Section(TourFormat::FileSection);
        Line(KeyName(Key::FileVersion), numbers_[std::size_t(TourFormat::Version)]);
        Appended(FileGroup);
        Section(TourFormat::TournamentSection);
        Line(KeyName(Key::Name), tour_.Name);
        Line(KeyName(Key::Complementary), tour_.Complementary);
        Line(KeyName(Key::Link), tour_.Link);
        Line(KeyName(Key::ComAmount), numbers_[tour_.TeamCount]);
        Line(KeyName(Key::QAmount), numbers_[tour_.QuestionCount]);
        Appended(TournamentGroup);
        // Without teams the file ends here, with no team list at all.
        if (teams_ == 0)
            return;
        Section(TourFormat::CommandsSection);
        // A team named like this section writes its question keys over the team list's.
        const int shared = groups_[CommandsGroup].last;
        // With 5 teams and 3 questions in the shared case, keys 1 to 3 are marks and 4 to 5 are
        // names. With 3 teams and 5 questions, keys 1 to 3 are marks here and the call after the
        // loop adds 4 and 5.
        for (int r = 1; r <= teams_; ++r) {
            if (shared >= 0 && r <= tour_.QuestionCount)
                Raw(markLines_[std::size_t(r)][Mark(Team(shared), r) ? 1 : 0]);
            else
                Line(numbers_[std::size_t(r)], Team(r - 1).Name);
        }
        if (shared >= 0) {
            Marks(Team(shared), teams_ + 1);
            Sums(Team(shared));
        }
        // The groups come in the order in which their names first appear among the teams.
        for (std::size_t g = CommandsGroup + 1; g < groups_.size(); ++g) {
            Raw(Open);
            Text(Team(groups_[g].head).Name);
            Raw(Close);
            Marks(Team(groups_[g].last), 1);
            Sums(Team(groups_[g].last));
        }
    }

    const TourData& tour_;
    const int teams_;
    // "0" ... "255": the keys and counts, made once.
    inline static const std::array<QByteArray, 256> numbers_ = [] {
        std::array<QByteArray, 256> n;
        for (int i = 0; i < 256; ++i)
            n[std::size_t(i)] = QByteArray::number(i);
        return n;
    }();
    // "q=0\r\n" and "q=1\r\n" for every question q.
    inline static const std::array<std::array<QByteArray, 2>, 256> markLines_ = [] {
        std::array<std::array<QByteArray, 2>, 256> lines;
        // Entry 0 stays empty, as questions count from 1.
        for (int q = 1; q < 256; ++q)
            for (int m = 0; m < 2; ++m)
                lines[std::size_t(q)][std::size_t(m)] =
                    QByteArray::number(q) + (m ? "=1\r\n" : "=0\r\n");
        return lines;
    }();
    // The bytes of the mark lines of questions 1 to q.
    inline static const std::array<qsizetype, 256> markBytes_ = [] {
        // Sums the "=0" lines, which are as long as the "=1" ones: 45 bytes up to question 9, 51
        // up to 10. It is made from markLines_ and must stay declared after it, since these
        // members are initialised in order.
        std::array<qsizetype, 256> sums{};
        for (std::size_t q = 1; q < 256; ++q)
            sums[q] = sums[q - 1] + markLines_[q][0].size();
        return sums;
    }();
    std::vector<Group> groups_;
    int pass_ = 0;
    qsizetype size_ = 0;
    QByteArray out_;
    char* at_ = nullptr;
};

} // namespace

namespace TourFormat {

QByteArray Write(const TourData& tour) {
    // The lower of the two counts, so that the writer never asks for a team that is not stored.
    const int teams = std::min<int>(tour.TeamCount, static_cast<int>(tour.Teams.size()));
    return Writer(tour, teams).Bytes();
}

QByteArrayView InCodePage(QByteArrayView bytes, QByteArray& kept) {
    if (!CodePage::IsUtf8Text(bytes))
        return bytes;
    // `kept` owns the converted bytes, so it must live as long as the returned view. When nothing
    // is converted, the view is the input itself and `kept` is left alone.
    kept = CodePage::FromUtf8(bytes);
    return kept;
}

std::vector<QByteArray> TeamsWithoutSection(const Index& file) {
    const int tournament = file.Section(TournamentSection);
    const int commands = file.Section(CommandsSection);
    const int teams = Count(file.Integer(tournament, Key::ComAmount, 0));
    std::vector<QByteArray> names;
    for (int r = 1; r <= teams; ++r) {
        const QByteArrayView name = file.Value(commands, r, Missing);
        // The name is looked up as it stands in the team list, with the index doing the folding. A
        // name listed in several rows is returned once for each.
        if (file.Section(name) < 0)
            names.emplace_back(name.toByteArray());
    }
    return names;
}

QString IncompleteFileText(const std::vector<QString>& names, int teamCount,
                           const QString& question) {
    const auto missing = static_cast<qsizetype>(names.size());
    // "у 1 команды", "у 21 команды", but "у 11 команд", "у 35 команд".
    const bool one = missing % 10 == 1 && missing % 100 != 11;
    constexpr qsizetype shown = 5;
    QStringList listed;
    for (qsizetype i = 0; i < missing && i < shown; ++i)
        listed << names[std::size_t(i)];
    QString list = listed.join(QStringLiteral(", "));
    // With 7 names missing, five are listed and " и ещё 2" follows.
    if (missing > shown)
        list += QStringLiteral(" и ещё %1").arg(missing - shown);
    // The list and the question are put in by one call with two arguments. Put in one after the
    // other, a "%5" within a team's name would be taken for the place of the question.
    return QStringLiteral("Файл неполон: у %1 %2 из %3 нет результатов (%4). %5")
        .arg(missing)
        .arg(one ? QStringLiteral("команды") : QStringLiteral("команд"))
        .arg(teamCount)
        .arg(list, question);
}

ReadStatus Read(QByteArrayView raw, ReadPart part, TourData& out) {
    QByteArray converted;
    // `converted` is declared before the view and the index because both may point into it until
    // the function ends.
    const QByteArrayView bytes = InCodePage(raw, converted);
    const Index file(bytes);
    const int fileSection = file.Section(FileSection);
    const qint32 version = file.Integer(fileSection, Key::FileVersion, 0);
    // Returns before `out` is touched, so the caller's data survives a refused version. A missing
    // version reads as 0 and is refused too.
    if (version < 1 || version > Version)
        return ReadStatus::BadVersion;
    out = TourData();
    const int tournament = file.Section(TournamentSection);
    out.Name = decode(file.Value(tournament, Key::Name, Missing));
    out.Complementary = decode(file.Value(tournament, Key::Complementary, Missing));
    out.Link = decode(file.Value(tournament, Key::Link, Missing));
    out.TeamCount = Count(file.Integer(tournament, Key::ComAmount, 0));
    if (part == ReadPart::Whole) {
        out.QuestionCount = Count(file.Integer(tournament, Key::QAmount, 0));
        // By now `out` has been replaced, so on this result it holds the tournament's heading but
        // no teams.
        if (out.QuestionCount == 0 || out.QuestionCount > MaxQuestions)
            return ReadStatus::BadQuestionCount;
    }
    const int commands = file.Section(CommandsSection);
    out.Teams.resize(out.TeamCount);
    for (int r = 1; r <= out.TeamCount; ++r) {
        TourTeam& t = out.Teams[std::size_t(r - 1)];
        const QByteArrayView name = file.Value(commands, r, Missing);
        t.Name = decode(name);
        // The section is sought by the raw bytes from the list, not by the decoded text. Teams
        // with equal names therefore read the same section.
        const int section = file.Section(name);
        // The row is noted, counted from 1, and reading goes on: the lookups accept -1 and find
        // nothing, so the team stays in the list.
        if (section < 0)
            out.TeamsWithoutSection.push_back(r);
        t.Number = decode(file.Value(section, Key::Number, Missing));
        t.Amount = decode(file.Value(section, Key::Amount, Missing));
        t.AllAmount = decode(file.Value(section, Key::AllAmount, Missing));
        t.Rating = decode(file.Value(section, Key::Rating, Missing));
        t.Marks.reserve(out.QuestionCount);
        // Only the single character 1 counts as taken; "01" or an absent mark does not.
        file.ForNumbers(section, out.QuestionCount, Missing, [&](QByteArrayView mark) {
            t.Marks.push_back(mark.size() == 1 && mark[0] == '1');
        });
    }
    return ReadStatus::Read;
}

qint32 CarriedTotalForNextTour(const TourTeam& team) {
    qint32 total = 0;
    // Text that is no valid number, the empty text included, counts as 0.
    return ParseInteger(CodePage::Encode(team.AllAmount), total) ? total : 0;
}

qint32 CarriedTotalOfStoredTour(const TourTeam& team) {
    qint32 total = 0;
    qint32 inTour = 0;
    // Both numbers are needed; if either is not valid, nothing is carried.
    if (!ParseInteger(CodePage::Encode(team.AllAmount), total) ||
        !ParseInteger(CodePage::Encode(team.Amount), inTour))
        return 0;
    // Taken in 64 bits, since the difference may leave the 32-bit range. A total of 50 with 12 in
    // this tour carries 38; a total of 10 with 12 would be negative and gives 0.
    const qint64 carried = qint64(total) - inTour;
    return carried >= 0 && carried <= std::numeric_limits<qint32>::max()
               ? static_cast<qint32>(carried)
               : 0;
}

std::vector<NameProblem> CheckTeamNames(const std::vector<QString>& names, NameUse use) {
    std::vector<QByteArray> bytes;
    bytes.reserve(names.size());
    // Encoded first, so the checks see the bytes that would stand in the file, and lengths are
    // counted in them.
    for (const QString& name : names)
        bytes.push_back(CodePage::Encode(name));
    return CheckTeamNames(bytes, use);
}

std::vector<NameProblem> CheckTeamNames(const std::vector<QByteArray>& names, NameUse use) {
    const auto& fold = FoldTable();
    auto folded = [&](QByteArrayView name) {
        // Equal names fold to identical bytes, so the result can serve as a hash key where
        // sameName would need a comparison with each earlier name.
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
        // Handled apart, because the tests below look at the first and last byte.
        if (name.isEmpty()) {
            fault(NameFault::Empty);
            continue;
        }
        // What the reader looks the team's section up by: the name without its end blanks.
        const QByteArrayView kept = use == NameUse::Save ? QByteArrayView(name) : trimmed(name);
        const QByteArray key = folded(kept);
        // Rows count from 1, so 0 is free to mean that the name has not occurred. The first row
        // stays in the table: a third equal name also points to the first, not to the second.
        const int first = seen.value(key, 0);
        if (first == 0)
            seen.insert(key, row);
        // The chain reports at most one fault for a name, the first that applies. A bracket or
        // line break would end the header early, and a quoted name would lose its quotes when read
        // from the team list, so neither would lead back to its section.
        if (name.contains(']') || name.contains('\r') || name.contains('\n'))
            fault(NameFault::Bracket);
        else if (use == NameUse::Save && (isBlank(name.front()) || isBlank(name.back())))
            fault(NameFault::Blanks);
        else if (kept.size() >= 2 && (kept.front() == '"' || kept.front() == '\'') &&
                 kept.back() == kept.front())
            fault(NameFault::Quoted);
        else if (kept.size() > MaxValueLength)
            fault(NameFault::TooLong);
        else if (sameName(kept, CommandsSection))
            fault(NameFault::Reserved);
        else if (first != 0)
            fault(NameFault::Duplicate, first);
    }
    return problems;
}

} // namespace TourFormat
