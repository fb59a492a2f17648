// The tournament file's one pass over its bytes, and the byte rules it reads them by.
#include "TourFormat.h"

#include "CodePage.h"
#include "IniScan.h"
#include "TourBytes.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstring>
#include <limits>

namespace {

constexpr std::array<QByteArrayView, TourFormat::KeyCount> KeyNames = {
    "FileVersion", "Name",   "Complementary", "Link",      "ComAmount",
    "QAmount",     "Number", "Amount",        "AllAmount", "Rating"};

// "1=" ... "255=": what a key line of a number starts with when the viewer wrote it.
struct NumberKey {
    std::array<char, 4> text{};
    int length = 0;
};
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

// The mark lines "1=?" CR LF ... "255=?" CR LF as the viewer writes them, and which of their
// bytes are fixed (the '?' stands for any mark), so that a team's whole run is checked eight
// bytes at a time.
struct MarkRun {
    static constexpr std::size_t Lines = 255;
    static constexpr std::size_t Size = 9 * 5 + 90 * 6 + 156 * 7;
    std::array<char, Size + 8> text{};
    std::array<char, Size + 8> fixed{};   // 0xff where the byte must match, 0 at a mark
    std::array<quint16, Lines + 1> end{}; // where line q ends, after its CR LF
};
constexpr MarkRun TheMarkRun = [] {
    MarkRun r;
    std::size_t at = 0;
    for (std::size_t q = 1; q <= MarkRun::Lines; ++q) {
        const NumberKey& k = NumberKeys[q];
        for (int i = 0; i < k.length; ++i, ++at) {
            r.text[at] = k.text[std::size_t(i)];
            r.fixed[at] = char(0xff);
        }
        r.text[at] = '0'; // the mark
        r.fixed[at++] = 0;
        r.text[at] = '\r';
        r.fixed[at++] = char(0xff);
        r.text[at] = '\n';
        r.fixed[at++] = char(0xff);
        r.end[q] = static_cast<quint16>(at);
    }
    return r;
}();
static_assert(TheMarkRun.end[MarkRun::Lines] == MarkRun::Size);

// How many lines of a run from key 1 start at `p`: each exactly as the viewer writes it, with a
// mark that is neither blank nor a line end.
std::size_t markRunLines(const char* p, const char* e) {
    const auto avail = static_cast<std::size_t>(e - p);
    const std::size_t size = std::min(avail, MarkRun::Size);
    std::size_t same = 0; // bytes that agree with the run
    for (; same + 8 <= size; same += 8) {
        quint64 a, t, m;
        std::memcpy(&a, p + same, 8);
        std::memcpy(&t, TheMarkRun.text.data() + same, 8);
        std::memcpy(&m, TheMarkRun.fixed.data() + same, 8);
        if (const quint64 diff = (a ^ t) & m; diff != 0) {
            if constexpr (std::endian::native == std::endian::little)
                same += std::size_t(std::countr_zero(diff)) / 8;
            else
                while (((p[same] ^ TheMarkRun.text[same]) & TheMarkRun.fixed[same]) == 0)
                    ++same;
            break;
        }
    }
    if (same + 8 > size) // the tail, byte by byte
        while (same < size && ((p[same] ^ TheMarkRun.text[same]) & TheMarkRun.fixed[same]) == 0)
            ++same;
    std::size_t lines = 0;
    while (lines < MarkRun::Lines && TheMarkRun.end[lines + 1] <= same) {
        const char mark = p[TheMarkRun.end[lines + 1] - 3];
        if (IniScan::ClassOf(mark) & (IniScan::Blank | IniScan::LineEnd))
            break;
        ++lines;
    }
    return lines;
}

quint32 nameHash(QByteArrayView name) {
    return IniScan::NameHash(name, TourBytes::FoldBytes());
}

// The named key, or -1 for a key the format does not read.
int keyId(QByteArrayView key) {
    for (int i = 0; i < TourFormat::KeyCount; ++i)
        if (KeyNames[std::size_t(i)].size() == key.size() &&
            TourBytes::SameName(KeyNames[std::size_t(i)], key))
            return i;
    return -1;
}

} // namespace

namespace TourBytes {

const std::array<char16_t, 256>& FoldedChars() {
    static const auto table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            t[std::size_t(b)] =
                IniScan::Folded(CodePage::Decode(QByteArrayView(&c, 1))[0].unicode());
        }
        return t;
    }();
    return table;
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
            while (chars[std::size_t(first)] != chars[std::size_t(b)])
                ++first;
            t[std::size_t(b)] = static_cast<quint8>(first);
        }
        return t;
    }();
    return table;
}

bool ParseInteger(QByteArrayView s, qint32& out) {
    return IniScan::ParseInteger(s, out);
}

Index::Index(QByteArrayView bytes)
    : bytes_(bytes.first(std::min<qsizetype>(bytes.size(), std::numeric_limits<quint32>::max()))) {
    const char* const d = bytes_.data();
    const char* const e = d + bytes_.size();
    // Sections are numbered in 32 bits; a file with more could not be held anyway.
    constexpr std::size_t maxEntries = std::numeric_limits<quint32>::max() - 1;
    bool inSection = false; // false while the lines belong to no first section of its name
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
            const std::size_t next = sect.runCount + stored + 1;
            if (next < 256) {
                const NumberKey& k = NumberKeys[next];
                const int l = k.length;
                if (e - p >= l + 3 && p[0] == k.text[0] && p[1] == k.text[1] &&
                    (l < 3 || p[2] == k.text[2]) && (l < 4 || p[3] == k.text[3]) &&
                    !(IniScan::ClassOf(p[l]) & (IniScan::Blank | IniScan::LineEnd)) &&
                    p[l + 1] == '\r' && p[l + 2] == '\n') {
                    const auto at = static_cast<quint32>(p - d);
                    if (stored == 0 && sect.runCount == 0) {
                        // A run starts: taken whole, as far as it goes.
                        const std::size_t lines = std::max<std::size_t>(markRunLines(p, e), 1);
                        sect.runStart = at;
                        sect.runCount = static_cast<quint32>(lines);
                        p += TheMarkRun.end[lines];
                        continue;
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
        // Any other line as the INI rule reads it; a key of digits alone is read as its number
        // on the way.
        unsigned digits = 0;
        unsigned number = 0;
        const IniScan::Line<char> line = IniScan::ScanLine(p, e, [&](char c, quint8 cls) {
            if (cls & IniScan::Digit) {
                number = number * 10 + unsigned(c - '0');
                ++digits;
            }
        });
        if (line.kind == IniScan::LineKind::Header) {
            const QByteArrayView name = line.Name();
            const quint32 hash = nameHash(name);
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
                Insert(hash, number);
                inSection = true;
                numbersSeen.reset();
                namedSeen = 0;
            }
        } else if (line.kind == IniScan::LineKind::Key && inSection) {
            const auto keyLength = std::size_t(line.nameEnd - line.name);
            // The writer's numbers: 1 to 255, no sign, no leading zero.
            if (digits != keyLength || keyLength > 3 || *line.name == '0' || number > 255)
                number = 0;
            const int id = number > 0 ? -1 : keyId(line.Name());
            const bool seen =
                number > 0 && (number <= sections_.back().runCount || numbersSeen[number]);
            if (((number > 0 && !seen) || (id >= 0 && !(namedSeen & (1u << id)))) &&
                numbers_.size() < maxEntries) {
                const QByteArrayView value = IniScan::CleanValue(line.Value());
                const Span span{static_cast<quint32>(value.data() - d),
                                static_cast<quint16>(value.size()),
                                static_cast<quint8>(number > 0 ? int(number) : id)};
                if (number > 0) {
                    numbersSeen.set(number);
                    // Keys 1, 2, 3 ... in order land in their own slots.
                    if (number != sections_.back().runCount + (numbers_.size() - numbersBegin) + 1)
                        sections_.back().dense = false;
                    numbers_.push_back(span);
                } else {
                    namedSeen |= 1u << id;
                    named_.push_back(span);
                    ++sections_.back().namedEnd;
                }
            }
        }
        p = IniScan::NextLine(line.end, e);
    }
    if (inSection)
        sections_.back().numbersEnd = static_cast<quint32>(numbers_.size());
    // Keys given out of order are put in order, so that each is found by halving.
    for (Sect& sect : sections_) {
        if (sect.dense)
            continue;
        const auto first = numbers_.begin() + sect.numbersBegin;
        const auto last = numbers_.begin() + sect.numbersEnd;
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
        slots_.assign(std::max<std::size_t>(16, slots_.size() * 2), 0);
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
    slots_[i] = section + 1;
}

int Index::Section(QByteArrayView name) const {
    const QByteArrayView t = IniScan::Trimmed(name);
    return Find(t, nameHash(t));
}

bool Index::Lookup(int section, Key key, QByteArrayView& value) const {
    if (section < 0)
        return false;
    const Sect& s = sections_[std::size_t(section)];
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
    const auto it =
        std::lower_bound(first, last, number, [](const Span& a, int n) { return a.tag < n; });
    if (it == last || it->tag != number)
        return false;
    value = bytes_.sliced(it->start, it->length);
    return true;
}

} // namespace TourFormat
