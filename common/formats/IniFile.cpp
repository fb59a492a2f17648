// INI parsing, the value and integer rules, and in-place writing.
#include "IniFile.h"

#include "CodePage.h"
#include "Exception.h"
#include "IniScan.h"
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace {

QStringView trimmed(QStringView s) {
    return IniScan::Trimmed(s);
}

// Splits a key line into its key and the raw text after '='; false for other lines. Unlike the
// scan it looks for '=' across line breaks, which a written key may hold.
bool splitKey(QStringView line, QStringView& key, QStringView& rest) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    key = trimmed(line.first(eq));
    if (!IniScan::IsKey(key))
        return false;
    rest = line.sliced(eq + 1);
    return true;
}

constexpr QStringView CrLf = u"\r\n";

bool sameName(QStringView a, QStringView b) {
    return IniScan::SameName(a, b, IniScan::FoldText());
}

// A key's hash starts from its section's number.
quint32 sectionHash(QStringView name) {
    return IniScan::NameHash(name, IniScan::FoldText());
}

quint32 keyHash(int section, QStringView name) {
    return IniScan::NameHash(name, IniScan::FoldText(), static_cast<quint64>(section) + 1);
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
    return IniScan::IsBlank(c);
}

QStringView IniFile::Trimmed(QStringView s) {
    return IniScan::Trimmed(s);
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
    const char16_t* const d = QStringView(text_).utf16();
    const char16_t* const e = d + text_.size();
    // Entries are numbered in 32 bits; a text this long could not be held anyway.
    constexpr qsizetype maxEntries = std::numeric_limits<qint32>::max() - 1;
    int current = -1; // the section the lines belong to; -1 when it is no first of its name
    for (const char16_t* p = d; p < e;) {
        const IniScan::Line<char16_t> line = IniScan::ScanLine(p, e);
        const char16_t* const next = IniScan::NextLine(line.end, e);
        if (line.kind == IniScan::LineKind::Header) {
            // The first section of a name counts; later ones are kept as text only.
            current = -1;
            const QStringView name = line.Name();
            if (FindSection(name) < 0 && qsizetype(sections_.size()) < maxEntries)
                current = AddSection(Span{line.name - d, name.size()}, next - d);
        } else if (current >= 0 && line.kind == IniScan::LineKind::Key) {
            const QStringView key = line.Name();
            const quint32 hash = keyHash(current, key);
            // The first occurrence counts.
            if (FindKey(current, key, hash) < 0 && qsizetype(keys_.size()) < maxEntries)
                AddKey(Span{p - d, line.end - p}, current, hash);
            sections_[static_cast<std::size_t>(current)].anchor = next - d;
        }
        p = next;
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

QString IniFile::OneLine(QStringView value) {
    QString v = value.toString();
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    return v;
}

QStringView IniFile::CleanValue(QStringView raw) {
    return IniScan::CleanValue(raw);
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
    return IniScan::ParseInteger(s, out);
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
    const QString v = OneLine(value);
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
