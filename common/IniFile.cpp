// INI parsing, the value and integer rules, and in-place writing.
#include "IniFile.h"

#include "CodePage.h"
#include "Exception.h"
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHashSeed>
#include <algorithm>
#include <array>
#include <limits>

namespace {

QStringView trimmed(QStringView s) {
    return IniFile::Trimmed(s);
}

// Case folding through a table for Latin and Cyrillic, where every name of a file in
// Windows-1251 lies; names are folded on every look-up.
char16_t folded(QChar c) {
    static const auto table = [] {
        std::array<char16_t, 0x530> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = QChar::toCaseFolded(static_cast<char16_t>(i));
        return t;
    }();
    const char16_t u = c.unicode();
    return u < table.size() ? table[u] : QChar::toCaseFolded(u);
}

// The section name of a header line, or a null view when the line is none.
QStringView headerName(QStringView line) {
    const QStringView t = trimmed(line);
    if (t.isEmpty() || t[0] != u'[')
        return {};
    QStringView name = t.sliced(1);
    const qsizetype close = name.indexOf(u']');
    if (close >= 0)
        name = name.first(close);
    return trimmed(name);
}

// Splits a key line into its key and the raw text after '='; false for other lines.
bool splitKey(QStringView line, QStringView& key, QStringView& rest) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    key = trimmed(line.first(eq));
    if (key.isEmpty() || key[0] == u';')
        return false;
    rest = line.sliced(eq + 1);
    return true;
}

int hexDigit(char16_t u) {
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

namespace {

constexpr QStringView CrLf = u"\r\n";

bool sameName(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && folded(a[i]) != folded(b[i]))
            return false;
    return true;
}

// Our own hash of the folded name: Qt's string hash is slow for short strings on some
// processors, and most names here ("1", "Amount") are short. QHash's per-process seed is mixed
// in, so crafted files cannot aim at collisions. A key's hash starts from its section's number.
quint32 nameHash(QStringView name, quint64 start) {
    quint64 h = (0xcbf29ce484222325ULL ^ QHashSeed::globalSeed()) + start * 0x9e3779b97f4a7c15ULL;
    for (const QChar c : name)
        h = (h ^ folded(c)) * 0x100000001b3ULL;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<quint32>(h);
}

quint32 sectionHash(QStringView name) {
    return nameHash(name, 0);
}

quint32 keyHash(int section, QStringView name) {
    return nameHash(name, static_cast<quint64>(section) + 1);
}

// The entry in `entries` whose hash is `hash` and that `matches`, or -1.
template <class Matches>
int probe(const std::vector<quint64>& entries, quint32 hash, Matches matches) {
    if (entries.empty())
        return -1;
    const std::size_t mask = entries.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const quint64 slot = entries[i];
        if (slot == 0)
            return -1;
        const auto entry = static_cast<quint32>(slot) - 1;
        if (static_cast<quint32>(slot >> 32) == hash && matches(entry))
            return static_cast<int>(entry);
    }
}

// The file's text decoded block by block, so its bytes are never all in memory beside it.
// Only regular files of a size a settings file can have: a device or a pipe could feed bytes
// forever, and anything larger is no file these programs wrote (refused by name).
QString readText(const QString& path) {
    // Anything but a regular file reads as missing (its write then fails by name).
    if (!QFileInfo(path).isFile() || !TextFile::MayRead(path, IniFile::MaxFileBytes))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    QString text;
    text.reserve(file.size());
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (qint64 total = 0; total <= IniFile::MaxFileBytes;) {
        const qint64 got = file.read(block.data(), block.size());
        if (got <= 0)
            break;
        total += got;
        text += CodePage::Decode(QByteArrayView(block.constData(), got));
    }
    return text;
}

} // namespace

IniFile IniFile::ForUpdate(const QString& path) {
    try {
        return IniFile(path);
    } catch (const EFileRefused&) {
        throw EIniFileException(QFileInfo(path).absoluteFilePath());
    }
}

bool IniFile::IsBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\v' || u == '\f';
}

QStringView IniFile::Trimmed(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

IniFile::IniFile(QString path) : path_(std::move(path)), text_(readText(path_)) {
    Parse();
}

IniFile::IniFile(QString path, QByteArrayView contents)
    : path_(std::move(path)), text_(CodePage::Decode(contents)) {
    Parse();
}

QStringView IniFile::Text(Span span) const {
    const qsizetype n = text_.size();
    if (span.start < n)
        return QStringView(text_).sliced(span.start, span.length);
    return QStringView(added_).sliced(span.start - n, span.length);
}

QStringView IniFile::SectionName(const Section& section) const {
    return Text(section.name);
}

QStringView IniFile::KeyName(const Key& key) const {
    const QStringView line = Text(key.line);
    return trimmed(line.first(line.indexOf(u'=')));
}

int IniFile::FindSection(QStringView name) const {
    const quint32 hash = sectionHash(name);
    return probe(sectionSlots_.entries, hash,
                 [&](quint32 e) { return sameName(SectionName(sections_[e]), name); });
}

int IniFile::FindKey(int section, QStringView name, quint32 hash) const {
    return probe(keySlots_.entries, hash, [&](quint32 e) {
        const Key& k = keys_[e];
        return k.section == section && sameName(KeyName(k), name);
    });
}

void IniFile::Insert(Slots& table, quint32 hash, quint32 entry) {
    const auto place = [](std::vector<quint64>& entries, quint64 slot) {
        const std::size_t mask = entries.size() - 1;
        std::size_t i = static_cast<std::size_t>(slot >> 32) & mask;
        while (entries[i] != 0)
            i = (i + 1) & mask;
        entries[i] = slot;
    };
    // At most three quarters full, so a probe ends soon.
    if ((table.used + 1) * 4 > qsizetype(table.entries.size()) * 3) {
        std::vector<quint64> old;
        old.swap(table.entries);
        table.entries.assign(std::max<std::size_t>(16, old.size() * 2), 0);
        for (const quint64 slot : old)
            if (slot != 0)
                place(table.entries, slot);
    }
    place(table.entries, (quint64(hash) << 32) | (quint64(entry) + 1));
    ++table.used;
}

int IniFile::AddSection(Span name, qsizetype anchor) {
    const auto index = static_cast<quint32>(sections_.size());
    sections_.push_back(Section{name, anchor, -1, -1});
    Insert(sectionSlots_, sectionHash(Text(name)), index);
    return static_cast<int>(index);
}

int IniFile::AddKey(Span line, int section, quint32 hash) {
    const auto index = static_cast<quint32>(keys_.size());
    keys_.push_back(Key{line, section, -1});
    Insert(keySlots_, hash, index);
    return static_cast<int>(index);
}

void IniFile::Parse() {
    const QStringView text = text_;
    const char16_t* d = text.utf16();
    const qsizetype n = text.size();
    // Entries are numbered in 32 bits; a text this long could not be held anyway.
    constexpr qsizetype maxEntries = std::numeric_limits<qint32>::max() - 1;
    int current = -1; // the section the lines belong to; -1 when it is no first of its name
    qsizetype pos = 0;
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && d[end] != u'\n' && d[end] != u'\r')
            ++end;
        qsizetype next = end;
        if (end < n)
            next += d[end] == u'\r' && end + 1 < n && d[end + 1] == u'\n' ? 2 : 1;
        const QStringView line = text.sliced(pos, end - pos);
        const QStringView name = headerName(line);
        if (!name.isNull()) {
            // The first section of a name counts; later ones are kept as text only.
            current = -1;
            if (FindSection(name) < 0 && qsizetype(sections_.size()) < maxEntries)
                current = AddSection(Span{name.utf16() - d, name.size()}, next);
        } else if (current >= 0) {
            QStringView key;
            QStringView rest;
            if (splitKey(line, key, rest)) {
                const quint32 hash = keyHash(current, key);
                // The first occurrence counts.
                if (FindKey(current, key, hash) < 0 && qsizetype(keys_.size()) < maxEntries)
                    AddKey(Span{pos, end - pos}, current, hash);
                sections_[static_cast<std::size_t>(current)].anchor = next;
            }
        }
        pos = next;
    }
}

const IniFile::Key* IniFile::FindLine(QStringView section, QStringView key) const {
    if (lastSection_ == -2 || section != lastSectionName_) {
        lastSection_ = FindSection(trimmed(section));
        lastSectionName_ = section.toString();
    }
    if (lastSection_ < 0)
        return nullptr;
    const QStringView name = trimmed(key);
    const int k = FindKey(lastSection_, name, keyHash(lastSection_, name));
    return k < 0 ? nullptr : &keys_[static_cast<std::size_t>(k)];
}

QStringView IniFile::CleanValue(QStringView raw) {
    QStringView v = trimmed(raw);
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    if (v.size() > MaxValueLength)
        v = v.first(MaxValueLength);
    return v;
}

bool IniFile::ReadValue(QStringView section, QStringView key, QStringView& value) const {
    const Key* line = FindLine(section, key);
    if (!line)
        return false;
    QStringView k;
    QStringView rest;
    splitKey(Text(line->line), k, rest);
    value = CleanValue(rest);
    return true;
}

QString IniFile::ReadString(QStringView section, QStringView key, const QString& def) const {
    QStringView value;
    return ReadValue(section, key, value) ? value.toString() : def;
}

bool IniFile::ParseInteger(QStringView s, qint32& out) {
    QStringView digits;
    if (s.startsWith(u'$'))
        digits = s.sliced(1);
    else if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X'))
        digits = s.sliced(2);
    if (!digits.isNull()) {
        if (digits.isEmpty())
            return false;
        quint64 v = 0;
        for (const QChar c : digits) {
            const int d = hexDigit(c.unicode());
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
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    if (i == s.size())
        return false;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u < '0' || u > '9')
            return false;
        v = v * 10 + (u - '0');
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

qint32 IniFile::ReadInteger(QStringView section, QStringView key, qint32 def) const {
    QStringView value;
    qint32 v = 0;
    return ReadValue(section, key, value) && ParseInteger(value, v) ? v : def;
}

bool IniFile::ReadBool(QStringView section, QStringView key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::SectionExists(QStringView section) const {
    return FindSection(trimmed(section)) >= 0;
}

IniFile::Span IniFile::Append(QStringView text) {
    const Span span{text_.size() + added_.size(), text.size()};
    added_ += text;
    return span;
}

int IniFile::Chain(int section, Span line) {
    const int index = static_cast<int>(addedLines_.size());
    addedLines_.push_back(AddedLine{line, -1});
    Section& sec = sections_[static_cast<std::size_t>(section)];
    if (sec.lastAdded >= 0)
        addedLines_[static_cast<std::size_t>(sec.lastAdded)].next = index;
    else
        sec.firstAdded = index;
    sec.lastAdded = index;
    return index;
}

int IniFile::SectionForWrite(QStringView section) {
    const int found = FindSection(trimmed(section));
    if (found >= 0)
        return found;
    lastSection_ = -2;
    const Span header = Append(u'[' + section.toString() + u']');
    const QStringView inside = Text(header).sliced(1, header.length - 2);
    const QStringView name = trimmed(inside);
    // A written section goes at the end, after anything added to the sections read.
    const int index = AddSection(
        Span{header.start + 1 + (name.data() - inside.data()), name.size()}, text_.size());
    Chain(index, header);
    return index;
}

void IniFile::WriteString(QStringView section, QStringView key, QStringView value) {
    QString v = value.toString();
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    const int s = SectionForWrite(section);
    const QStringView asked = trimmed(key);
    const int k = FindKey(s, asked, keyHash(s, asked));
    if (k >= 0) {
        Key& entry = keys_[static_cast<std::size_t>(k)];
        QStringView oldKey;
        QStringView rest;
        splitKey(Text(entry.line), oldKey, rest);
        const Span old = entry.line;
        entry.line = Append(oldKey.toString() + u'=' + v);
        if (entry.node == -1) {
            replaced_.push_back(Replaced{old, entry.line});
            entry.node = -2 - static_cast<int>(replaced_.size() - 1);
        } else if (entry.node >= 0) {
            addedLines_[static_cast<std::size_t>(entry.node)].line = entry.line;
        } else {
            replaced_[static_cast<std::size_t>(-2 - entry.node)].line = entry.line;
        }
        return;
    }
    const Span line = Append(key.toString() + u'=' + v);
    const QStringView text = Text(line);
    const QStringView name = trimmed(text.first(text.indexOf(u'=')));
    const quint32 hash = keyHash(s, name);
    const int node = Chain(s, line);
    // A key holding '=' is indexed by its part before it, which may be a key already there:
    // that name then leads to the new line.
    int index = FindKey(s, name, hash);
    if (index < 0)
        index = AddKey(line, s, hash);
    Key& entry = keys_[static_cast<std::size_t>(index)];
    entry.line = line;
    entry.node = node;
}

void IniFile::WriteInteger(QStringView section, QStringView key, qint32 value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(QStringView section, QStringView key, bool value) {
    WriteString(section, key, value ? u"1" : u"0");
}

QByteArray IniFile::ToBytes() const {
    // The text as read, with replaced lines swapped in and added lines put at their sections'
    // anchors; at one place, added lines come before a replaced line that starts there.
    struct Edit {
        qsizetype at;
        int section; // >= 0: the section's added lines
        int replaced;
    };
    std::vector<Edit> edits;
    for (std::size_t s = 0; s < sections_.size(); ++s)
        if (sections_[s].firstAdded >= 0)
            edits.push_back(Edit{sections_[s].anchor, static_cast<int>(s), -1});
    for (std::size_t r = 0; r < replaced_.size(); ++r)
        edits.push_back(Edit{replaced_[r].original.start, -1, static_cast<int>(r)});
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        if (a.at != b.at)
            return a.at < b.at;
        if ((a.section >= 0) != (b.section >= 0))
            return a.section >= 0;
        return a.section < b.section;
    });

    const QStringView text = text_;
    const qsizetype n = text.size();
    // Lines added after a last line without a line end start on a line of their own.
    bool needsEnd = n > 0 && text[n - 1] != u'\n' && text[n - 1] != u'\r';
    QByteArray out;
    out.reserve(n + added_.size() + 2 * qsizetype(addedLines_.size()) + 2);
    qsizetype pos = 0;
    for (const Edit& e : edits) {
        CodePage::AppendEncoded(out, text.sliced(pos, e.at - pos));
        pos = e.at;
        if (e.section < 0) {
            const Replaced& r = replaced_[static_cast<std::size_t>(e.replaced)];
            CodePage::AppendEncoded(out, Text(r.line));
            pos += r.original.length;
            continue;
        }
        if (e.at == n && needsEnd) {
            CodePage::AppendEncoded(out, CrLf);
            needsEnd = false;
        }
        for (int a = sections_[static_cast<std::size_t>(e.section)].firstAdded; a >= 0;
             a = addedLines_[static_cast<std::size_t>(a)].next) {
            CodePage::AppendEncoded(out, Text(addedLines_[static_cast<std::size_t>(a)].line));
            CodePage::AppendEncoded(out, CrLf);
        }
    }
    CodePage::AppendEncoded(out, text.sliced(pos));
    return out;
}

void IniFile::UpdateFile() const {
    try {
        TextFile::Replace(path_, ToBytes());
    } catch (const EInOutError&) {
        throw EIniFileException(QFileInfo(path_).absoluteFilePath());
    }
}
