// The INI reading rule, written once for both readers: the settings files' (decoded text,
// char16_t) and the tournament file's index (Windows-1251 bytes, char). Which characters are
// blanks and line ends, how a line is a section header or a key, how values are cleaned and
// integers parsed, how names fold, compare and hash. Header-only: the index's one pass over a
// large file needs all of it inlined.
#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QHashSeed>
#include <QStringView>
#include <array>
#include <cstring>

namespace IniScan {

constexpr int MaxValueLength = 2047;

// What a scan looks for, one table load a character. Only ASCII characters have a class: a
// wide character is never taken for the ASCII one that shares its low byte.
enum : quint8 { LineEnd = 1, Equals = 2, Blank = 4, Digit = 8 };
inline constexpr std::array<quint8, 256> Classes = [] {
    std::array<quint8, 256> t{};
    t['\n'] = t['\r'] = LineEnd;
    t['='] = Equals;
    t[' '] = t['\t'] = t['\v'] = t['\f'] = Blank;
    for (int c = '0'; c <= '9'; ++c)
        t[std::size_t(c)] = Digit;
    return t;
}();

constexpr quint8 ClassOf(char c) {
    return Classes[quint8(c)];
}
constexpr quint8 ClassOf(char16_t c) {
    return c < Classes.size() ? Classes[c] : 0;
}
constexpr quint8 ClassOf(QChar c) {
    return ClassOf(c.unicode());
}

// The blanks that names and values lose at their ends.
template <class Char> constexpr bool IsBlank(Char c) {
    return ClassOf(c) & Blank;
}
template <class Char> constexpr bool IsLineEnd(Char c) {
    return ClassOf(c) & LineEnd;
}

// The two kinds of text: bytes in the code page, and decoded text.
inline const char* Begin(QByteArrayView s) {
    return s.data();
}
inline const char16_t* Begin(QStringView s) {
    return s.utf16();
}
template <class Char> struct ViewOf;
template <> struct ViewOf<char> { using Type = QByteArrayView; };
template <> struct ViewOf<char16_t> { using Type = QStringView; };
template <class Char> using View = typename ViewOf<Char>::Type;

template <class Char> const Char* Find(const Char* b, const Char* e, char c) {
    if constexpr (sizeof(Char) == 1) {
        const void* at = b < e ? std::memchr(b, c, std::size_t(e - b)) : nullptr;
        return at ? static_cast<const Char*>(at) : e;
    } else {
        while (b < e && *b != char16_t(c))
            ++b;
        return b;
    }
}

template <class Char> const Char* LineEndFrom(const Char* p, const Char* e) {
    while (p < e && !IsLineEnd(*p))
        ++p;
    return p;
}

// Past the line end at `end`: CR LF, CR or LF.
template <class Char> const Char* NextLine(const Char* end, const Char* e) {
    if (end < e)
        end += *end == '\r' && end + 1 < e && end[1] == '\n' ? 2 : 1;
    return end;
}

template <class Char> const Char* SkipBlanks(const Char* b, const Char* e) {
    while (b < e && IsBlank(*b))
        ++b;
    return b;
}

template <class Char> const Char* TrimEnd(const Char* b, const Char* e) {
    while (e > b && IsBlank(e[-1]))
        --e;
    return e;
}

template <class S> S Trimmed(S s) {
    const auto* b = Begin(s);
    const auto* e = b + s.size();
    b = SkipBlanks(b, e);
    return s.sliced(b - Begin(s), TrimEnd(b, e) - b);
}

// A key as it stands before '=', without its end blanks: an empty one, or one that starts with
// ';' (a comment), makes no key line.
template <class S> bool IsKey(S key) {
    return !key.isEmpty() && Begin(key)[0] != ';';
}

// One pair of enclosing quotes, double or single, that a value loses when read.
template <class S> bool IsQuoted(S v) {
    const auto* d = Begin(v);
    const qsizetype n = v.size();
    return n >= 2 && (d[0] == '"' || d[0] == '\'') && d[n - 1] == d[0];
}

// The value rule: end blanks and one pair of enclosing quotes dropped, at most 2047 characters.
template <class S> S CleanValue(S raw) {
    S v = Trimmed(raw);
    if (IsQuoted(v))
        v = v.sliced(1, v.size() - 2);
    if (v.size() > MaxValueLength)
        v = v.first(MaxValueLength);
    return v;
}

template <class Char> int HexDigit(Char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The integer rule: a whole decimal number (optional sign, 32 bits) or hexadecimal after
// "0x"/"$" (32 bits, wrapping into the negative); false for anything else, the empty text too.
template <class S> bool ParseInteger(S text, qint32& out) {
    const auto* s = Begin(text);
    const qsizetype n = text.size();
    qsizetype hexAt = -1;
    if (n > 0 && s[0] == '$')
        hexAt = 1;
    else if (n > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        hexAt = 2;
    if (hexAt > 0) {
        if (hexAt == n)
            return false;
        quint64 v = 0;
        for (qsizetype i = hexAt; i < n; ++i) {
            const int d = HexDigit(s[i]);
            if (d < 0)
                return false;
            v = v * 16 + static_cast<quint64>(d);
            if (v > 0xFFFFFFFFull)
                return false;
        }
        out = static_cast<qint32>(static_cast<quint32>(v));
        return true;
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    if (i == n)
        return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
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

// Letter case folded as Qt folds it, through a table for Latin and Cyrillic, where every name
// of a file in Windows-1251 lies: names are folded on every look-up.
inline char16_t Folded(char16_t u) {
    static const auto table = [] {
        std::array<char16_t, 0x530> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<char16_t>(QChar::toCaseFolded(static_cast<char16_t>(i)));
        return t;
    }();
    return u < table.size() ? table[u] : static_cast<char16_t>(QChar::toCaseFolded(u));
}

// Folding for decoded text; the bytes' folding is a table made from Folded.
struct FoldText {
    char16_t operator()(char16_t u) const { return Folded(u); }
};

// Names equal without regard to letter case, as `fold` folds each character.
template <class S, class Fold> bool SameName(S a, S b, Fold fold) {
    if (a.size() != b.size())
        return false;
    const auto* x = Begin(a);
    const auto* y = Begin(b);
    for (qsizetype i = 0; i < a.size(); ++i)
        if (x[i] != y[i] && fold(x[i]) != fold(y[i]))
            return false;
    return true;
}

// A hash of the folded name, for open addressing: Qt's string hash is slow for short strings on
// some processors, and most names ("1", "Amount") are short. QHash's per-process seed is mixed
// in, so crafted files cannot aim at collisions; `start` sets names of one scope apart.
template <class S, class Fold> quint32 NameHash(S name, Fold fold, quint64 start = 0) {
    quint64 h = (0xcbf29ce484222325ULL ^ QHashSeed::globalSeed()) + start * 0x9e3779b97f4a7c15ULL;
    const auto* p = Begin(name);
    for (const auto* e = p + name.size(); p < e; ++p)
        h = (h ^ fold(*p)) * 0x100000001b3ULL;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<quint32>(h);
}

// A line as the rule sees it. A header is '[' after any blanks; its name runs to the first ']'
// or the line's end. A key line has '=': the key before the first one, the value after it.
enum class LineKind : quint8 { Other, Header, Key };
template <class Char> struct Line {
    LineKind kind = LineKind::Other;
    const Char* name = nullptr; // the section's name or the key, without end blanks
    const Char* nameEnd = nullptr;
    const Char* value = nullptr; // a key line's raw value, from after '=' to `end`
    const Char* end = nullptr;   // where the line ends, before its CR or LF
    View<Char> Name() const { return View<Char>(name, nameEnd); }
    View<Char> Value() const { return View<Char>(value, end); }
};

// The line from `p`, in one pass. `keyChar(c, ClassOf(c))` sees each character of a possible
// key on the way, so that a caller can read a number from it without a second pass.
template <class Char, class KeyChar>
inline Line<Char> ScanLine(const Char* p, const Char* e, KeyChar&& keyChar) {
    Line<Char> line;
    const Char* const b = SkipBlanks(p, e);
    const Char* end = b;
    if (b < e && *b == '[') {
        end = LineEndFrom(b + 1, e);
        line.name = SkipBlanks(b + 1, end);
        line.nameEnd = TrimEnd(line.name, Find(line.name, end, ']'));
        line.kind = LineKind::Header;
    } else {
        quint8 c = 0;
        while (end < e && !((c = ClassOf(*end)) & (LineEnd | Equals))) {
            keyChar(*end, c);
            ++end;
        }
        if (end < e && (c & Equals)) {
            const Char* const eq = end;
            end = LineEndFrom(eq + 1, e);
            const Char* const keyEnd = TrimEnd(b, eq);
            if (IsKey(View<Char>(b, keyEnd))) {
                line.kind = LineKind::Key;
                line.name = b;
                line.nameEnd = keyEnd;
                line.value = eq + 1;
            }
        }
    }
    line.end = end;
    return line;
}

template <class Char> Line<Char> ScanLine(const Char* p, const Char* e) {
    return ScanLine(p, e, [](Char, quint8) {});
}

} // namespace IniScan
