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
    // The blanks that names and values lose at their ends.
    static bool IsBlank(QChar c);
    static QStringView Trimmed(QStringView s);

private:
    // A name as it stands in the text (or as asked for); equal and hashed without letter case,
    // so neither indexing nor a look-up copies or folds a string.
    struct Name {
        QStringView view;
        bool operator==(const Name& other) const;
    };
    friend size_t qHash(const Name& name, size_t seed) noexcept;

    // A line is a slice of the file's text, or, once written, one of the strings in owned_.
    struct Line {
        qsizetype start = 0;
        qsizetype length = 0;
        int owned = -1;
        quint8 eol = 0; // index into the line ends: none, CR LF, LF, CR
    };
    struct Section {
        std::vector<Line> lines; // lines[0] is the header, except in the part before any header
        QHash<Name, int> keys;   // key -> index into lines (first occurrence)
        int lastKeyLine = 0;
    };

    void Parse(QByteArrayView contents);
    QStringView Text(const Line& line) const;
    const Line* FindLine(QStringView section, QStringView key) const;
    Section& SectionForWrite(QStringView section);
    Line OwnLine(QString text);

    QString path_;
    QString text_; // the file's text as read; never changed, since names point into it
    // Written lines. Strings are only ever added, never changed or dropped, as names of the
    // index point into them.
    std::vector<QString> owned_;
    std::vector<Section> sections_; // sections_[0] holds the lines before the first header
    QHash<Name, int> index_;        // section name -> first section with that name
    // Readers take many keys of one section in a row: the section found last, by the name it
    // was asked for exactly. Forgotten when a section is added; so reading is single-threaded.
    mutable QString lastSectionName_;
    mutable int lastSection_ = -2;
};
