// INI parsing, the value and integer rules, and in-place writing.
#include "IniFile.h"

#include "CodePage.h"
#include "Exception.h"
#include "TextFile.h"

#include <QFileInfo>

namespace {

bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\v' || u == '\f';
}

QStringView trimmed(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

QString fold(QStringView s) {
    QString out(s.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return s.toString().toCaseFolded();
        *dst++ = QChar(u >= 'A' && u <= 'Z' ? u + 32 : u);
    }
    return out;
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

// The line end as one shared string, so that lines do not allocate their own.
QString lineEnd(QStringView eol) {
    static const QString crlf = QStringLiteral("\r\n");
    static const QString lf = QStringLiteral("\n");
    static const QString cr = QStringLiteral("\r");
    if (eol.isEmpty())
        return {};
    return eol.size() == 2 ? crlf : eol[0] == u'\n' ? lf : cr;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {
    Parse(TextFile::ReadAll(path_));
}

IniFile::IniFile(QString path, QByteArrayView contents) : path_(std::move(path)) {
    Parse(contents);
}

void IniFile::Parse(QByteArrayView contents) {
    sections_.clear();
    index_.clear();
    lastSectionKnown_ = false;
    sections_.emplace_back();
    const QString text = CodePage::Decode(contents);
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        qsizetype next = end;
        if (end < n)
            next = text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n' ? end + 2 : end + 1;
        const QStringView lineView = QStringView(text).sliced(pos, end - pos);
        Line line{lineView.toString(), lineEnd(QStringView(text).sliced(end, next - end))};

        const QStringView name = headerName(lineView);
        if (!name.isNull()) {
            const int idx = static_cast<int>(sections_.size());
            if (const QString f = fold(name); !index_.contains(f))
                index_.insert(f, idx); // the first section of a name counts
            sections_.emplace_back();
            sections_.back().lines.push_back(std::move(line));
        } else {
            Section& sec = sections_.back();
            QStringView key;
            QStringView rest;
            const int lineIdx = static_cast<int>(sec.lines.size());
            sec.lines.push_back(std::move(line));
            if (sections_.size() > 1 && splitKey(lineView, key, rest)) {
                // One lookup: a key line is never line 0 (the header), so 0 marks a new entry.
                if (int& first = sec.keys[fold(key)]; first == 0)
                    first = lineIdx; // the first occurrence of a key counts
                sec.lastKeyLine = lineIdx;
            }
        }
        pos = next;
    }
}

const IniFile::Line* IniFile::FindLine(QStringView section, QStringView key) const {
    // Readers take many keys from one section in a row: the section found last is kept by the
    // name it was asked for, which saves folding and hashing that name again.
    if (!lastSectionKnown_ || section != lastSectionName_) {
        const auto s = index_.constFind(fold(trimmed(section)));
        lastSectionName_ = section.toString();
        lastSection_ = s == index_.cend() ? -1 : *s;
        lastSectionKnown_ = true;
    }
    if (lastSection_ < 0)
        return nullptr;
    const Section& sec = sections_[static_cast<std::size_t>(lastSection_)];
    const auto k = sec.keys.constFind(fold(trimmed(key)));
    if (k == sec.keys.cend())
        return nullptr;
    return &sec.lines[static_cast<std::size_t>(*k)];
}

QString IniFile::CleanValue(QStringView raw) {
    QStringView v = trimmed(raw);
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    if (v.size() > MaxValueLength)
        v = v.first(MaxValueLength);
    return v.toString();
}

QString IniFile::ReadString(QStringView section, QStringView key, const QString& def) const {
    const Line* line = FindLine(section, key);
    if (!line)
        return def;
    QStringView k;
    QStringView rest;
    splitKey(line->text, k, rest);
    return CleanValue(rest);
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
    const Line* line = FindLine(section, key);
    if (!line)
        return def;
    QStringView k;
    QStringView rest;
    splitKey(line->text, k, rest);
    qint32 v = 0;
    return ParseInteger(CleanValue(rest), v) ? v : def;
}

bool IniFile::ReadBool(QStringView section, QStringView key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::SectionExists(QStringView section) const {
    return index_.contains(fold(trimmed(section)));
}

IniFile::Section& IniFile::SectionForWrite(QStringView section) {
    const QString folded = fold(trimmed(section));
    const auto s = index_.constFind(folded);
    if (s != index_.cend())
        return sections_[static_cast<std::size_t>(*s)];
    // Make sure the last line ends before the new header follows it.
    for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
        if (!it->lines.empty()) {
            if (it->lines.back().eol.isEmpty())
                it->lines.back().eol = QStringLiteral("\r\n");
            break;
        }
    }
    index_.insert(folded, static_cast<int>(sections_.size()));
    lastSectionKnown_ = false;
    Section sec;
    sec.lines.push_back({u'[' + section.toString() + u']', QStringLiteral("\r\n")});
    sections_.push_back(std::move(sec));
    return sections_.back();
}

void IniFile::WriteString(QStringView section, QStringView key, QStringView value) {
    QString v = value.toString();
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    Section& sec = SectionForWrite(section);
    const QString folded = fold(trimmed(key));
    const auto k = sec.keys.constFind(folded);
    if (k != sec.keys.cend()) {
        Line& line = sec.lines[static_cast<std::size_t>(*k)];
        QStringView oldKey;
        QStringView rest;
        splitKey(line.text, oldKey, rest);
        line.text = oldKey.toString() + u'=' + v;
        return;
    }
    const int at = sec.lastKeyLine + 1;
    Line& before = sec.lines[static_cast<std::size_t>(at - 1)];
    if (before.eol.isEmpty())
        before.eol = QStringLiteral("\r\n");
    sec.lines.insert(sec.lines.begin() + at,
                     Line{key.toString() + u'=' + v, QStringLiteral("\r\n")});
    // Every key line lies at or before lastKeyLine, so no indexed line moves.
    sec.keys.insert(folded, at);
    sec.lastKeyLine = at;
}

void IniFile::WriteInteger(QStringView section, QStringView key, qint32 value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(QStringView section, QStringView key, bool value) {
    WriteString(section, key, value ? u"1" : u"0");
}

QByteArray IniFile::ToBytes() const {
    QString text;
    for (const Section& sec : sections_)
        for (const Line& line : sec.lines) {
            text += line.text;
            text += line.eol;
        }
    return CodePage::Encode(text);
}

void IniFile::UpdateFile() const {
    try {
        TextFile::Replace(path_, ToBytes());
    } catch (const EInOutError&) {
        throw EIniFileException(QFileInfo(path_).absoluteFilePath());
    }
}
