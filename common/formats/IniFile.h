// INI files under the private-profile rules, read once into an index.
#pragma once

#include "IniScan.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <deque>
#include <vector>

// Section and key names compare without regard to letter case (Cyrillic too). Values come
// back trimmed of blanks, without one pair of enclosing quotes, at most 2047 characters.
// Writes change the text in memory, keeping every other line as it was; UpdateFile() puts it
// on disk. The destructor never writes.
class IniFile {
public:
    static constexpr int MaxValueLength = IniScan::MaxValueLength;
    // The settings files hold a dozen keys of at most 2047 characters each (some 25 KB); a
    // larger file is none of them and is refused unread.
    static constexpr qint64 MaxFileBytes = 1 << 20;

    // Reads and indexes the file; a missing or unreadable file, or no regular file, reads as one
    // without keys. Raises EFileRefused, naming it, for a file larger than MaxFileBytes.
    explicit IniFile(QString path);
    // The file read for an update: one refused unread (EFileRefused) cannot be updated either,
    // and raises EIniFileException naming it, as a failed write does.
    static IniFile ForUpdate(const QString& path);
    // Indexes `contents` as the file's text instead of reading the disk.
    IniFile(QString path, QByteArrayView contents);

    const QString& FileName() const { return path_; }

    // The value, or `def` when the section or key is missing (a present empty value is "").
    QString ReadString(QStringView section, QStringView key, const QString& def) const;
    // The same value without a copy: false when missing. `value` stays valid until a write.
    bool ReadValue(QStringView section, QStringView key, QStringView& value) const;
    // A whole decimal number (optional sign, 32 bits) or hexadecimal after "0x"/"$";
    // anything else, the empty text included, gives `def`.
    qint32 ReadInteger(QStringView section, QStringView key, qint32 def) const;
    // An integer (default 1 for true, 0 for false); any integer but 0 is true.
    bool ReadBool(QStringView section, QStringView key, bool def) const;
    bool SectionExists(QStringView section) const;

    // Creates the section at the end when missing; replaces a present key where it stands,
    // else adds the key at the end of its section. Line breaks in a value become blanks.
    void WriteString(QStringView section, QStringView key, QStringView value);
    void WriteInteger(QStringView section, QStringView key, qint32 value);
    void WriteBool(QStringView section, QStringView key, bool value);

    // Writes the whole text to disk atomically. Raises EIniFileException naming the full path.
    void UpdateFile() const;
    // The file's text as it would be written.
    QByteArray ToBytes() const;

    // The integer rule on its own: true and `out` set when `text` is a valid number.
    static bool ParseInteger(QStringView text, qint32& out);
    // The value rule on its own: the value part of a raw "key=value" remainder.
    static QStringView CleanValue(QStringView raw);
    // A value as WriteString puts it in the file: on one line, each line break a blank.
    static QString OneLine(QStringView value);
    // The blanks that names and values lose at their ends.
    static bool IsBlank(QChar c);
    static QStringView Trimmed(QStringView s);

private:
    // A line's text: offsets below the size of the text as read lie in it, larger ones in the
    // written text (less the size of the text as read).
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    // Only the first section of each name and the first of each key in it are kept; lines
    // themselves are never listed, so the index grows with the names, not with the lines.
    struct Key {
        Span line; // the line as it stands now
        qint32 section = 0;
        // Where the line is output once written: -1 in place in the text as read, n >= 0 the
        // added line n, n <= -2 the replaced line -n-2.
        qint32 node = -1;
    };
    struct Section {
        Span name;
        // Where keys added to the section go: after the end of its last key line (or of its
        // header), in the text as read; the end of the text for a written section.
        qsizetype anchor = 0;
        qint32 firstAdded = -1; // chain of added_ lines: a new header, then added keys
        qint32 lastAdded = -1;
    };
    struct AddedLine {
        Span line;
        qint32 next = -1;
    };
    // A line of the text as read that is output as `line` instead.
    struct Replaced {
        Span original;
        Span line;
    };
    // Open addressing: an entry's hash in the high half of a slot, its number plus one in the
    // low half (0: a free slot), so a probe looks at entries only when the hashes are equal.
    struct Slots {
        std::vector<quint64> entries;
        qsizetype used = 0;
    };

    void Parse();
    QStringView Text(Span span) const;
    QStringView SectionName(const Section& section) const;
    QStringView KeyName(const Key& key) const;
    int FindSection(QStringView name) const;
    int FindKey(int section, QStringView name, quint32 hash) const;
    const Key* FindLine(QStringView section, QStringView key) const;
    int AddSection(Span name, qsizetype anchor);
    int AddKey(Span line, int section, quint32 hash);
    int SectionForWrite(QStringView section);
    Span Append(QStringView text);
    int Chain(int section, Span line);
    static void Insert(Slots& table, quint32 hash, quint32 entry);

    QString path_;
    QString text_;  // the file's text as read; never changed
    QString added_; // written lines, only ever appended to
    std::deque<Section> sections_;
    std::deque<Key> keys_;
    std::vector<AddedLine> addedLines_;
    std::vector<Replaced> replaced_;
    Slots sectionSlots_;
    Slots keySlots_;
    // Readers take many keys of one section in a row: the section found last, by the name it
    // was asked for exactly. Forgotten when a section is added; so reading is single-threaded.
    mutable QString lastSectionName_;
    mutable int lastSection_ = -2;
};
