// INI files under the private-profile rules, read once into an index.
#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

// Section and key names compare without regard to letter case (Cyrillic too). Values come
// back trimmed of blanks, without one pair of enclosing quotes, at most 2047 characters.
// Writes change the text in memory, keeping every other line as it was; UpdateFile() puts it
// on disk. The destructor never writes.
class IniFile {
public:
    static constexpr int MaxValueLength = 2047;

    // Reads and indexes the file; a missing or unreadable file reads as one without keys.
    explicit IniFile(QString path);
    // Indexes `contents` as the file's text instead of reading the disk.
    IniFile(QString path, QByteArrayView contents);

    const QString& FileName() const { return path_; }

    // The value, or `def` when the section or key is missing (a present empty value is "").
    QString ReadString(QStringView section, QStringView key, const QString& def) const;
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
    static QString CleanValue(QStringView raw);

private:
    struct Line {
        QString text;
        QString eol;
    };
    struct Section {
        std::vector<Line> lines;  // lines[0] is the header, except in the part before any header
        QHash<QString, int> keys; // folded key -> index into lines (first occurrence)
        int lastKeyLine = 0;
    };

    void Parse(QByteArrayView contents);
    const Line* FindLine(QStringView section, QStringView key) const;
    Section& SectionForWrite(QStringView section);

    QString path_;
    std::vector<Section> sections_; // sections_[0] holds the lines before the first header
    QHash<QString, int> index_;     // folded section name -> first section with that name
    // The section FindLine looked up last, by the name it was asked for, and its index (-1 when
    // there is none); forgotten when a section is added. So even reading is for one thread only.
    mutable bool lastSectionKnown_ = false;
    mutable QString lastSectionName_;
    mutable int lastSection_ = -1;
};
