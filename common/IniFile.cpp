// INI parsing, the value and integer rules, and in-place writing.
#include "IniFile.h"

#include "CodePage.h"
#include "Exception.h"
#include "TextFile.h"

#include <QFileInfo>
#include <array>

namespace {

const QStringView lineEnds[] = {u"", u"\r\n", u"\n", u"\r"};
constexpr quint8 CrLf = 1;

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

bool IniFile::Name::operator==(const Name& other) const {
    if (view.size() != other.view.size())
        return false;
    for (qsizetype i = 0; i < view.size(); ++i)
        if (view[i] != other.view[i] && folded(view[i]) != folded(other.view[i]))
            return false;
    return true;
}

// Our own hash of the folded name: Qt's string hash is slow for short strings on some
// processors, and most names here ("1", "Amount") are short. QHash's per-process seed is mixed
// in, so crafted files cannot aim at collisions.
size_t qHash(const IniFile::Name& name, size_t seed) noexcept {
    quint64 h = 0xcbf29ce484222325ULL ^ seed;
    for (const QChar c : name.view)
        h = (h ^ folded(c)) * 0x100000001b3ULL;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<size_t>(h);
}

IniFile::IniFile(QString path) : path_(std::move(path)) {
    Parse(TextFile::ReadAll(path_));
}

IniFile::IniFile(QString path, QByteArrayView contents) : path_(std::move(path)) {
    Parse(contents);
}

QStringView IniFile::Text(const Line& line) const {
    if (line.owned >= 0)
        return owned_[static_cast<std::size_t>(line.owned)];
    return QStringView(text_).sliced(line.start, line.length);
}

void IniFile::Parse(QByteArrayView contents) {
    text_ = CodePage::Decode(contents);
    sections_.emplace_back();
    const QStringView text = text_;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        Line line{pos, end - pos, -1, 0};
        qsizetype next = end;
        if (end < n) {
            const bool crlf = text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n';
            line.eol = crlf ? CrLf : text[end] == u'\n' ? 2 : 3;
            next = end + (crlf ? 2 : 1);
        }
        const QStringView lineView = text.sliced(pos, end - pos);
        const QStringView name = headerName(lineView);
        if (!name.isNull()) {
            if (!index_.contains(Name{name})) // the first section of a name counts
                index_.insert(Name{name}, static_cast<int>(sections_.size()));
            sections_.emplace_back();
            sections_.back().lines.push_back(line);
        } else {
            Section& sec = sections_.back();
            QStringView key;
            QStringView rest;
            const int lineIdx = static_cast<int>(sec.lines.size());
            sec.lines.push_back(line);
            if (sections_.size() > 1 && splitKey(lineView, key, rest)) {
                if (!sec.keys.contains(Name{key})) // the first occurrence counts
                    sec.keys.insert(Name{key}, lineIdx);
                sec.lastKeyLine = lineIdx;
            }
        }
        pos = next;
    }
}

const IniFile::Line* IniFile::FindLine(QStringView section, QStringView key) const {
    if (lastSection_ == -2 || section != lastSectionName_) {
        const auto s = index_.constFind(Name{trimmed(section)});
        lastSection_ = s == index_.cend() ? -1 : *s;
        lastSectionName_ = section.toString();
    }
    if (lastSection_ < 0)
        return nullptr;
    const Section& sec = sections_[static_cast<std::size_t>(lastSection_)];
    const auto k = sec.keys.constFind(Name{trimmed(key)});
    if (k == sec.keys.cend())
        return nullptr;
    return &sec.lines[static_cast<std::size_t>(*k)];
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
    const Line* line = FindLine(section, key);
    if (!line)
        return false;
    QStringView k;
    QStringView rest;
    splitKey(Text(*line), k, rest);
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
    return index_.contains(Name{trimmed(section)});
}

IniFile::Line IniFile::OwnLine(QString text) {
    owned_.push_back(std::move(text));
    return Line{0, 0, static_cast<int>(owned_.size() - 1), CrLf};
}

IniFile::Section& IniFile::SectionForWrite(QStringView section) {
    const auto s = index_.constFind(Name{trimmed(section)});
    if (s != index_.cend())
        return sections_[static_cast<std::size_t>(*s)];
    // Make sure the last line ends before the new header follows it.
    for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
        if (!it->lines.empty()) {
            if (it->lines.back().eol == 0)
                it->lines.back().eol = CrLf;
            break;
        }
    }
    lastSection_ = -2;
    Section sec;
    sec.lines.push_back(OwnLine(u'[' + section.toString() + u']'));
    const QStringView header = owned_.back();
    index_.insert(Name{trimmed(header.sliced(1, header.size() - 2))},
                  static_cast<int>(sections_.size()));
    sections_.push_back(std::move(sec));
    return sections_.back();
}

void IniFile::WriteString(QStringView section, QStringView key, QStringView value) {
    QString v = value.toString();
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    Section& sec = SectionForWrite(section);
    const auto k = sec.keys.constFind(Name{trimmed(key)});
    if (k != sec.keys.cend()) {
        Line& line = sec.lines[static_cast<std::size_t>(*k)];
        QStringView oldKey;
        QStringView rest;
        splitKey(Text(line), oldKey, rest);
        const quint8 eol = line.eol;
        line = OwnLine(oldKey.toString() + u'=' + v);
        line.eol = eol;
        return;
    }
    const int at = sec.lastKeyLine + 1;
    Line& before = sec.lines[static_cast<std::size_t>(at - 1)];
    if (before.eol == 0)
        before.eol = CrLf;
    const Line line = OwnLine(key.toString() + u'=' + v);
    sec.lines.insert(sec.lines.begin() + at, line);
    // Every key line lies at or before lastKeyLine, so no indexed line moves.
    const QStringView text = owned_.back();
    sec.keys.insert(Name{trimmed(text.first(text.indexOf(u'=')))}, at);
    sec.lastKeyLine = at;
}

void IniFile::WriteInteger(QStringView section, QStringView key, qint32 value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(QStringView section, QStringView key, bool value) {
    WriteString(section, key, value ? u"1" : u"0");
}

QByteArray IniFile::ToBytes() const {
    QByteArray out;
    out.reserve(text_.size() + 64);
    for (const Section& sec : sections_)
        for (const Line& line : sec.lines) {
            CodePage::AppendEncoded(out, Text(line));
            CodePage::AppendEncoded(out, lineEnds[line.eol]);
        }
    return out;
}

void IniFile::UpdateFile() const {
    try {
        TextFile::Replace(path_, ToBytes());
    } catch (const EInOutError&) {
        throw EIniFileException(QFileInfo(path_).absoluteFilePath());
    }
}
