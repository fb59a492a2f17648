// The tournament file's one pass over its bytes, and the byte rules it reads them by.
#include "TourFormat.h"

#include "CodePage.h"
#include "TourBytes.h"

#include <QChar>
#include <QHashSeed>
#include <algorithm>
#include <bitset>
#include <limits>

namespace {

// The order must match the Key enum: KeyName indexes this table by the enum value, and keyId
// returns a position here that is stored as a tag and later compared with the Key. Reordering only
// one of the two would hand out values under the wrong key.
constexpr std::array<QByteArrayView, TourFormat::KeyCount> KeyNames = {
    "FileVersion", "Name",   "Complementary", "Link",      "ComAmount",
    "QAmount",     "Number", "Amount",        "AllAmount", "Rating"};

// What the one pass looks for, byte by byte: one load and one test a byte.
enum : quint8 { LineEnd = 1, Equals = 2, Blank = 4, Digit = 8 };
// Each class is a bit of its own, so the scanning loops can test several at once, as in LineEnd |
// Equals. Bytes not set here stay 0 and stop no loop.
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
    std::array<char, 4> text{};
    int length = 0;
};
// Entry 7 is "7=" with length 2, entry 137 is "137=" with length 4, and entry 0 stays empty. Every
// entry from 1 on has at least two characters, which is why the constructor compares the first two
// without looking at the length.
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

// Seeded per process like QHash, so crafted files cannot aim at collisions.
quint32 nameHash(QByteArrayView name) {
    // The folded bytes are hashed, not the raw ones, so that names SameName holds equal also have
    // equal hashes. Find depends on this, as it compares hashes before names.
    const auto& fold = TourFormat::FoldTable();
    quint64 h = 0xcbf29ce484222325ULL ^ QHashSeed::globalSeed();
    for (const char c : name)
        h = (h ^ fold[quint8(c)]) * 0x100000001b3ULL;
    // The multiplications carry only upwards, while the slot is taken from the low bits; these
    // shifts bring the high bits down into them.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<quint32>(h);
}

// The named key, or -1 for a key the format does not read.
int keyId(QByteArrayView key) {
    // The position found is the Key's value. The cheap length test comes first, so most keys never
    // reach the folded comparison.
    for (int i = 0; i < TourFormat::KeyCount; ++i)
        if (KeyNames[std::size_t(i)].size() == key.size() &&
            TourBytes::SameName(KeyNames[std::size_t(i)], key))
            return i;
    return -1;
}

// The value rule: end blanks and one pair of enclosing quotes dropped, at most 2047 characters.
inline QByteArrayView cleanValue(QByteArrayView raw) {
    // The order matters: blanks outside the quotes go first, so that the quotes are at the ends
    // when tested, and blanks inside them are kept. A lone quote character stays as the value, and
    // "" becomes empty. The cut comes last and keeps the length within the 16 bits of a Span.
    QByteArrayView v = TourBytes::Trimmed(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    if (v.size() > TourFormat::MaxValueLength)
        v = v.first(TourFormat::MaxValueLength);
    return v;
}

// Returns -1 for a character that is no hexadecimal digit, which makes ParseInteger refuse the
// whole text.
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

namespace TourBytes {

const std::array<char16_t, 256>& FoldedChars() {
    // Built once, on first use. One 16-bit unit per byte is enough, since the characters of
    // Windows-1251 all lie in the basic plane.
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

// Blanks are not dropped here: a name with a blank at its end differs from one without. Callers
// trim first where the reading rule asks for it.
bool SameName(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    const auto& fold = TourFormat::FoldTable();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (fold[quint8(a[i])] != fold[quint8(b[i])])
            return false;
    return true;
}

} // namespace TourBytes

namespace TourFormat {

QByteArrayView KeyName(Key key) {
    return KeyNames[std::size_t(key)];
}

const std::array<quint8, 256>& FoldTable() {
    // Each byte folds to the first byte whose character folds alike.
    static const auto table = [] {
        const auto& chars = TourBytes::FoldedChars();
        std::array<quint8, 256> t{};
        for (int b = 0; b < 256; ++b) {
            int first = 0;
            // The search needs no bound, since it stops at b itself at the latest. For 'a' (97) it
            // stops at 'A' (65), the first byte whose character folds to the same one, so both get
            // 65.
            while (chars[std::size_t(first)] != chars[std::size_t(b)])
                ++first;
            t[std::size_t(b)] = static_cast<quint8>(first);
        }
        return t;
    }();
    return table;
}

// The output is written only on success. Blanks are not skipped, so a text with one anywhere is
// refused.
bool ParseInteger(QByteArrayView s, qint32& out) {
    qsizetype hexAt = -1;
    // A lone "$" goes the hexadecimal way and fails for want of digits; a lone "0x" is too short
    // for it and fails as a decimal at the 'x'. A sign before a hexadecimal number is refused in
    // the same way.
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
            // Tested after each digit, so the 64-bit value cannot overflow however long the text
            // is, and leading zeros do no harm.
            if (v > 0xFFFFFFFFull)
                return false;
        }
        // The 32 bits are taken as they are, so "$FFFFFFFF" gives -1.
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
        // The limit here is one above the largest positive value, so that "-2147483648" passes.
        // The same digits without the minus are refused after the sign has been applied.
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

// Each round of the loop takes one line and leaves p at the start of the next. Only the last
// section is ever open, so its entries lie side by side in numbers_ and named_, and a begin and an
// end are enough to describe them.
Index::Index(QByteArrayView bytes)
    : bytes_(bytes.first(std::min<qsizetype>(bytes.size(), std::numeric_limits<quint32>::max()))) {
    const char* const d = bytes_.data();
    const char* const e = d + bytes_.size();
    // Sections are numbered in 32 bits; a file with more could not be held anyway.
    constexpr std::size_t maxEntries = std::numeric_limits<quint32>::max() - 1;
    bool inSection = false; // false while the lines belong to no first section of its name
    // These two belong to the open section and make the first of each key count. Keys of the run
    // are not marked here; runCount covers them.
    std::bitset<256> numbersSeen;
    unsigned namedSeen = 0;
    quint32 numbersBegin = 0;
    const char* p = d;
    while (p < e) {
        // The line the viewer writes most, a mark: the next number, '=', one character, CR LF.
        // It is taken whole here; any other line goes the general way below.
        if (inSection && sections_.back().dense) {
            Sect& sect = sections_.back();
            const std::size_t stored = numbers_.size() - numbersBegin;
            // While the section is dense it holds exactly the keys 1 to next - 1, so key `next`
            // cannot have been seen before and needs no check for a duplicate.
            const std::size_t next = sect.runCount + stored + 1;
            if (next < 256) {
                const NumberKey& k = NumberKeys[next];
                const int l = k.length;
                // The length is tested before any byte is read: "12=1" with CR LF has l = 3 and
                // takes 6 bytes. A blank as the value is left to the general way, where it is
                // trimmed to an empty value, and so is a last line without CR LF.
                if (e - p >= l + 3 && p[0] == k.text[0] && p[1] == k.text[1] &&
                    (l < 3 || p[2] == k.text[2]) && (l < 4 || p[3] == k.text[3]) &&
                    !(classOf(p[l]) & (Blank | LineEnd)) && p[l + 1] == '\r' && p[l + 2] == '\n') {
                    const auto at = static_cast<quint32>(p - d);
                    if (stored == 0 && sect.runCount == 0) {
                        sect.runStart = at;
                        sect.runCount = 1;
                    } else if (stored == 0 && at == sect.runStart + RunValueAt[next] - quint32(l)) {
                        ++sect.runCount; // right after the run's last line
                    } else if (numbers_.size() < maxEntries) {
                        numbersSeen.set(next);
                        numbers_.push_back(Span{at + quint32(l), 1, static_cast<quint8>(next)});
                    } else {
                        p += l + 3;
                        continue;
                    }
                    p += l + 3;
                    continue;
                }
            }
        }
        const char* b = p;
        while (b < e && TourBytes::IsBlank(*b))
            ++b;
        const char* end = b;
        if (b < e && *b == '[') {
            while (end < e && !isLineEnd(*end))
                ++end;
            // Text after the ']' is ignored, and without a ']' the rest of the line is the name.
            const QByteArrayView rest(b + 1, end - b - 1);
            const qsizetype close = rest.indexOf(']');
            const QByteArrayView name = TourBytes::Trimmed(close >= 0 ? rest.first(close) : rest);
            const quint32 hash = nameHash(name);
            // The open section's range is closed even when the new header repeats an earlier name,
            // since the lines below that header belong to no section.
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
                // The section has to be in the list before Insert is called, which counts it when
                // deciding whether the table must grow.
                sections_.push_back(sect);
                Insert(hash, number);
                inSection = true;
                numbersSeen.reset();
                namedSeen = 0;
            }
        } else {
            // A key line: the key before the first '=', the value after it to the line's end.
            // A key of digits alone is read as its number on the way.
            unsigned digits = 0;
            unsigned number = 0;
            quint8 c = 0;
            while (end < e && !((c = classOf(*end)) & (LineEnd | Equals))) {
                if (c & Digit) {
                    // A long row of digits may wrap around; that is harmless, because a key of
                    // more than three characters is not taken as a number below.
                    number = number * 10 + unsigned(*end - '0');
                    ++digits;
                }
                ++end;
            }
            // c is the class of the byte the loop stopped at, which holds only when it stopped
            // before the end of the bytes. A line without '=' stores nothing.
            if (end < e && (c & Equals)) {
                const char* const eq = end;
                ++end;
                while (end < e && !isLineEnd(*end))
                    ++end;
                const char* keyEnd = eq;
                while (keyEnd > b && TourBytes::IsBlank(keyEnd[-1]))
                    --keyEnd;
                const auto keyLength = std::size_t(keyEnd - b);
                // The writer's numbers: 1 to 255, no sign, no leading zero.
                if (digits != keyLength || keyLength > 3 || *b == '0' || number > 255)
                    number = 0;
                if (inSection && keyLength > 0 && *b != ';') {
                    const int id = number > 0 ? -1 : keyId(QByteArrayView(b, keyEnd));
                    // A number can be held in two places, the run or numbers_, so both are asked.
                    // A repeated key is dropped and the first value stays.
                    const bool seen =
                        number > 0 && (number <= sections_.back().runCount || numbersSeen[number]);
                    if (((number > 0 && !seen) || (id >= 0 && !(namedSeen & (1u << id)))) &&
                        numbers_.size() < maxEntries) {
                        const QByteArrayView value = cleanValue(QByteArrayView(eq + 1, end));
                        const Span span{static_cast<quint32>(value.data() - d),
                                        static_cast<quint16>(value.size()),
                                        static_cast<quint8>(number > 0 ? int(number) : id)};
                        if (number > 0) {
                            numbersSeen.set(number);
                            // Keys 1, 2, 3 ... in order land in their own slots.
                            if (number !=
                                sections_.back().runCount + (numbers_.size() - numbersBegin) + 1)
                                sections_.back().dense = false;
                            numbers_.push_back(span);
                        } else {
                            namedSeen |= 1u << id;
                            named_.push_back(span);
                            ++sections_.back().namedEnd;
                        }
                    }
                }
            }
        }
        // The line's end: CR LF, CR or LF.
        p = end;
        // CR LF is one line end, so it is stepped over whole.
        if (p < e)
            p += *p == '\r' && p + 1 < e && p[1] == '\n' ? 2 : 1;
    }
    if (inSection)
        sections_.back().numbersEnd = static_cast<quint32>(numbers_.size());
    // Keys given out of order are put in order, so that each is found by halving.
    for (Sect& sect : sections_) {
        if (sect.dense)
            continue;
        const auto first = numbers_.begin() + sect.numbersBegin;
        const auto last = numbers_.begin() + sect.numbersEnd;
        // No number occurs twice within a section, so the order by tag is unambiguous.
        std::sort(first, last, [](const Span& x, const Span& y) { return x.tag < y.tag; });
        sect.dense = true;
        // A section that merely had its keys shuffled becomes dense again: 2, 1, 3 sorts to 1, 2,
        // 3 and is then read by position. With 1, 2, 4 the gap remains and LookupSparse serves it.
        for (auto it = first; it != last && sect.dense; ++it)
            sect.dense = it->tag == sect.runCount + (it - first) + 1;
    }
}

int Index::Find(QByteArrayView name, quint32 hash) const {
    if (slots_.empty())
        return -1;
    // The table's size is a power of two, 16 and then doubled, so the mask picks a slot. The
    // search ends because Insert always leaves free slots.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const quint32 slot = slots_[i];
        if (slot == 0)
            return -1;
        const Sect& s = sections_[slot - 1];
        if (s.hash == hash && TourBytes::SameName(bytes_.sliced(s.nameStart, s.nameLength), name))
            return static_cast<int>(slot - 1);
    }
}

void Index::Insert(quint32 hash, quint32 section) {
    // At most three quarters full, so a probe ends soon.
    if ((sections_.size() + 1) * 4 > slots_.size() * 3) {
        // The first section creates 16 slots, and the twelfth doubles them, as 13 * 4 is more than
        // 16 * 3. Slots depend on the size, so the older sections are placed anew from their
        // stored hashes.
        slots_.assign(std::max<std::size_t>(16, slots_.size() * 2), 0);
        // The last section is left out, because it is the one being inserted and gets its slot
        // below; otherwise it would stand in the table twice.
        for (std::size_t s = 0; s + 1 < sections_.size(); ++s) {
            std::size_t i = sections_[s].hash & (slots_.size() - 1);
            while (slots_[i] != 0)
                i = (i + 1) & (slots_.size() - 1);
            slots_[i] = static_cast<quint32>(s + 1);
        }
    }
    // No check for an equal name is made: the constructor calls this only after Find has found
    // none.
    std::size_t i = hash & (slots_.size() - 1);
    while (slots_[i] != 0)
        i = (i + 1) & (slots_.size() - 1);
    slots_[i] = section + 1;
}

int Index::Section(QByteArrayView name) const {
    // Trimmed as the names in the file were, so that the hash and the length agree with the stored
    // ones.
    const QByteArrayView t = TourBytes::Trimmed(name);
    return Find(t, nameHash(t));
}

bool Index::Lookup(int section, Key key, QByteArrayView& value) const {
    if (section < 0)
        return false;
    const Sect& s = sections_[std::size_t(section)];
    // A plain walk is enough, as a section holds each named key at most once and so no more than
    // KeyCount entries.
    for (quint32 i = s.namedBegin; i < s.namedEnd; ++i)
        if (named_[i].tag == quint8(key)) {
            value = bytes_.sliced(named_[i].start, named_[i].length);
            return true;
        }
    return false;
}

bool Index::LookupSparse(const Sect& s, int number, QByteArrayView& value) const {
    const auto first = numbers_.begin() + s.numbersBegin;
    const auto last = numbers_.begin() + s.numbersEnd;
    // Halving relies on the constructor's sort by tag. Keys of the run are not in this range;
    // Lookup answers them before it comes here. A number above 255 is greater than any tag and
    // ends at `last`.
    const auto it =
        std::lower_bound(first, last, number, [](const Span& a, int n) { return a.tag < n; });
    if (it == last || it->tag != number)
        return false;
    value = bytes_.sliced(it->start, it->length);
    return true;
}

} // namespace TourFormat
