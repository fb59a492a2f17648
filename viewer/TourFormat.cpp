// The tournament file's sections and keys, read and written under the INI rules.
#include "TourFormat.h"

#include "CodePage.h"
#include "IniFile.h"

#include <QHash>
#include <QSet>
#include <cstring>
#include <limits>

namespace {

const QString kError = QStringLiteral("ERROR");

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

// Names compare as the INI rules compare them: blanks around dropped, letter case folded.
QString fold(QStringView name) {
    return trimmed(name).toString().toCaseFolded();
}

// "1" ... "n", made once per file instead of once per key.
std::vector<QString> numberKeys(int n) {
    std::vector<QString> keys;
    keys.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        keys.push_back(QString::number(i));
    return keys;
}

// A section header holds one line; a line break in a name would split it.
QString sectionName(const QString& name) {
    QString s = name;
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    return s;
}

// Team sections that share a name (letter case aside) with each other or with a fixed section
// are merged by the INI rules; only then is the slower general writer needed.
bool sectionsDistinct(const TourData& tour, int teams) {
    QSet<QString> names{QStringLiteral("file"), QStringLiteral("tournament"),
                        QStringLiteral("commands")};
    for (int r = 0; r < teams; ++r) {
        const QString f = fold(sectionName(tour.Teams[static_cast<std::size_t>(r)].Name));
        if (names.contains(f))
            return false;
        names.insert(f);
    }
    return true;
}

// The general writer: every key through the INI service.
QByteArray writeThroughIni(const TourData& tour, int teams, const std::vector<QString>& keys) {
    IniFile ini{QString(), QByteArrayView()};
    ini.WriteInteger(u"File", u"FileVersion", TourFormat::Version);
    ini.WriteString(u"Tournament", u"Name", tour.Name);
    ini.WriteString(u"Tournament", u"Complementary", tour.Complementary);
    ini.WriteString(u"Tournament", u"Link", tour.Link);
    ini.WriteInteger(u"Tournament", u"ComAmount", tour.TeamCount);
    ini.WriteInteger(u"Tournament", u"QAmount", tour.QuestionCount);
    for (int r = 1; r <= teams; ++r)
        ini.WriteString(u"Commands", keys[static_cast<std::size_t>(r)],
                        tour.Teams[static_cast<std::size_t>(r - 1)].Name);
    for (int r = 1; r <= teams; ++r) {
        const TourTeam& t = tour.Teams[static_cast<std::size_t>(r - 1)];
        const QString section = sectionName(t.Name);
        for (int q = 1; q <= tour.QuestionCount; ++q) {
            const auto i = static_cast<std::size_t>(q - 1);
            const bool answered = i < t.Marks.size() && t.Marks[i];
            ini.WriteString(section, keys[static_cast<std::size_t>(q)], answered ? u"1" : u"0");
        }
        ini.WriteString(section, u"Number", t.Number);
        ini.WriteString(section, u"Amount", t.Amount);
        ini.WriteString(section, u"AllAmount", t.AllAmount);
        ini.WriteString(section, u"Rating", t.Rating);
    }
    return ini.ToBytes();
}

// The same text as the general writer gives when all sections are distinct, in one pass.
class DirectWriter {
public:
    explicit DirectWriter(qsizetype estimate) { text_.reserve(estimate); }
    void Section(QStringView name) {
        text_ += u'[';
        text_ += name;
        text_ += QLatin1StringView("]\r\n");
    }
    void Key(QStringView key, QStringView value) {
        text_ += key;
        text_ += u'=';
        const qsizetype at = text_.size();
        text_ += value;
        // A value is one line.
        for (qsizetype i = at; i < text_.size(); ++i)
            if (text_[i] == u'\r' || text_[i] == u'\n')
                text_[i] = u' ';
        text_ += QLatin1StringView("\r\n");
    }
    QByteArray Bytes() const { return CodePage::Encode(text_); }

private:
    QString text_;
};

QByteArray writeDirect(const TourData& tour, int teams, const std::vector<QString>& keys) {
    DirectWriter w(256 + qsizetype(teams) * (64 + 6 * qsizetype(tour.QuestionCount)));
    w.Section(u"File");
    w.Key(u"FileVersion", QString::number(TourFormat::Version));
    w.Section(u"Tournament");
    w.Key(u"Name", tour.Name);
    w.Key(u"Complementary", tour.Complementary);
    w.Key(u"Link", tour.Link);
    w.Key(u"ComAmount", QString::number(tour.TeamCount));
    w.Key(u"QAmount", QString::number(tour.QuestionCount));
    if (teams > 0)
        w.Section(u"Commands");
    for (int r = 1; r <= teams; ++r)
        w.Key(keys[static_cast<std::size_t>(r)], tour.Teams[static_cast<std::size_t>(r - 1)].Name);
    for (int r = 1; r <= teams; ++r) {
        const TourTeam& t = tour.Teams[static_cast<std::size_t>(r - 1)];
        w.Section(sectionName(t.Name));
        for (int q = 1; q <= tour.QuestionCount; ++q) {
            const auto i = static_cast<std::size_t>(q - 1);
            const bool answered = i < t.Marks.size() && t.Marks[i];
            w.Key(keys[static_cast<std::size_t>(q)], answered ? u"1" : u"0");
        }
        w.Key(u"Number", t.Number);
        w.Key(u"Amount", t.Amount);
        w.Key(u"AllAmount", t.AllAmount);
        w.Key(u"Rating", t.Rating);
    }
    return w.Bytes();
}

// The file's key lines, indexed once under the INI reading rules: a header is a line whose
// first non-blank is '[', named up to the first ']'; a key line holds '=' after a key that is
// neither empty nor a comment; the first section of a name and the first key of a name count.
// A tournament reads every key of most sections, so sections are walked whole rather than
// looked up key by key.
class TourIndex {
public:
    struct Entry {
        QStringView key;  // trimmed
        QStringView rest; // raw text after '='
    };
    using Entries = std::vector<Entry>;

    explicit TourIndex(QByteArrayView bytes) : text_(CodePage::Decode(bytes)) {
        sections_.emplace_back(); // lines before the first header hold no keys
        const QStringView text(text_);
        const qsizetype n = text.size();
        qsizetype pos = 0;
        while (pos < n) {
            qsizetype end = pos;
            while (end < n && text[end] != u'\n' && text[end] != u'\r')
                ++end;
            const QStringView line = text.sliced(pos, end - pos);
            pos = end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n' ? end + 2
                                                                                         : end + 1;
            const QStringView t = trimmed(line);
            if (!t.isEmpty() && t[0] == u'[') {
                QStringView name = t.sliced(1);
                if (const qsizetype close = name.indexOf(u']'); close >= 0)
                    name = name.first(close);
                const QString f = fold(name);
                if (!index_.contains(f))
                    index_.insert(f, static_cast<int>(sections_.size()));
                sections_.emplace_back();
                continue;
            }
            if (sections_.size() == 1)
                continue;
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0)
                continue;
            const QStringView key = trimmed(line.first(eq));
            if (key.isEmpty() || key[0] == u';')
                continue;
            sections_.back().push_back({key, line.sliced(eq + 1)});
        }
    }

    // The key lines of the section, in file order; null when the section is missing.
    const Entries* Section(QStringView name) const {
        const auto it = index_.constFind(fold(name));
        return it == index_.cend() ? nullptr : &sections_[static_cast<std::size_t>(*it)];
    }

private:
    QString text_;
    std::vector<Entries> sections_;
    QHash<QString, int> index_;
};

// Keys of a section picked out in one walk: numbered keys "1" ... max and a few named ones.
// Letter case is folded; no character outside ASCII folds to an ASCII letter or digit.
class SectionKeys {
public:
    SectionKeys(const TourIndex::Entries* entries, int max,
                std::initializer_list<const char*> names)
        : numbered_(static_cast<std::size_t>(max) + 1, nullptr), names_(names),
          named_(names.size(), nullptr) {
        if (!entries)
            return;
        for (const TourIndex::Entry& e : *entries) {
            if (const int n = number(e.key, max); n > 0) {
                if (!numbered_[static_cast<std::size_t>(n)])
                    numbered_[static_cast<std::size_t>(n)] = &e;
                continue;
            }
            for (std::size_t i = 0; i < names_.size(); ++i)
                if (!named_[i] && sameName(e.key, names_[i]))
                    named_[i] = &e;
        }
    }

    QString Numbered(int n, const QString& def) const {
        return value(numbered_[static_cast<std::size_t>(n)], def);
    }
    QString Named(std::size_t i, const QString& def) const { return value(named_[i], def); }
    qint32 NamedInteger(std::size_t i, qint32 def) const {
        if (!named_[i])
            return def;
        qint32 v = 0;
        return IniFile::ParseInteger(IniFile::CleanValue(named_[i]->rest), v) ? v : def;
    }
    // Whether the numbered key reads exactly `text`.
    bool NumberedIs(int n, QStringView text) const {
        const TourIndex::Entry* e = numbered_[static_cast<std::size_t>(n)];
        if (!e)
            return false;
        QStringView v = trimmed(e->rest);
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
            v = v.sliced(1, v.size() - 2);
        return v == text;
    }

private:
    // The key's number when it is written as "1" ... max would be written, else 0.
    static int number(QStringView key, int max) {
        if (key.isEmpty() || key.size() > 3 || key[0] == u'0')
            return 0;
        int n = 0;
        for (const QChar c : key) {
            if (c < u'0' || c > u'9')
                return 0;
            n = n * 10 + (c.unicode() - u'0');
        }
        return n <= max ? n : 0;
    }
    static bool sameName(QStringView key, const char* name) {
        const auto len = static_cast<qsizetype>(std::strlen(name));
        if (key.size() != len)
            return false;
        for (qsizetype i = 0; i < len; ++i) {
            char16_t u = key[i].unicode();
            if (u >= 'A' && u <= 'Z')
                u = static_cast<char16_t>(u + 32);
            char16_t want = static_cast<unsigned char>(name[i]);
            if (want >= 'A' && want <= 'Z')
                want = static_cast<char16_t>(want + 32);
            if (u != want)
                return false;
        }
        return true;
    }
    static QString value(const TourIndex::Entry* e, const QString& def) {
        return e ? IniFile::CleanValue(e->rest) : def;
    }

    std::vector<const TourIndex::Entry*> numbered_;
    std::vector<const char*> names_;
    std::vector<const TourIndex::Entry*> named_;
};

} // namespace

namespace TourFormat {

QByteArray Write(const TourData& tour) {
    const int teams = std::min<int>(tour.TeamCount, static_cast<int>(tour.Teams.size()));
    const std::vector<QString> keys = numberKeys(std::max(teams, int(tour.QuestionCount)));
    return sectionsDistinct(tour, teams) ? writeDirect(tour, teams, keys)
                                         : writeThroughIni(tour, teams, keys);
}

ReadStatus Read(QByteArrayView bytes, ReadPart part, TourData& out) {
    const TourIndex ini(bytes);
    const SectionKeys file(ini.Section(u"File"), 0, {"FileVersion"});
    const qint32 version = file.NamedInteger(0, 0);
    if (version < 1 || version > Version)
        return ReadStatus::BadVersion;
    out = TourData();
    const SectionKeys head(ini.Section(u"Tournament"), 0,
                           {"Name", "Complementary", "Link", "ComAmount", "QAmount"});
    out.Name = head.Named(0, kError);
    out.Complementary = head.Named(1, kError);
    out.Link = head.Named(2, kError);
    out.TeamCount = static_cast<quint8>(head.NamedInteger(3, 0));
    if (part == ReadPart::Whole) {
        out.QuestionCount = static_cast<quint8>(head.NamedInteger(4, 0));
        if (out.QuestionCount == 0 || out.QuestionCount > MaxQuestions)
            return ReadStatus::BadQuestionCount;
    }
    out.Teams.resize(out.TeamCount);
    const SectionKeys commands(ini.Section(u"Commands"), out.TeamCount, {});
    for (int r = 1; r <= out.TeamCount; ++r)
        out.Teams[static_cast<std::size_t>(r - 1)].Name = commands.Numbered(r, kError);
    for (TourTeam& t : out.Teams) {
        const SectionKeys team(ini.Section(t.Name), out.QuestionCount,
                               {"Number", "Amount", "AllAmount", "Rating"});
        t.Number = team.Named(0, kError);
        t.Amount = team.Named(1, kError);
        t.AllAmount = team.Named(2, kError);
        t.Rating = team.Named(3, kError);
        t.Marks.resize(out.QuestionCount);
        for (int q = 1; q <= out.QuestionCount; ++q)
            t.Marks[static_cast<std::size_t>(q - 1)] = team.NumberedIs(q, u"1");
    }
    return ReadStatus::Read;
}

qint32 CarriedTotalForNextTour(const TourTeam& team) {
    qint32 total = 0;
    return IniFile::ParseInteger(team.AllAmount, total) ? total : 0;
}

qint32 CarriedTotalOfStoredTour(const TourTeam& team) {
    qint32 total = 0;
    qint32 inTour = 0;
    if (!IniFile::ParseInteger(team.AllAmount, total) ||
        !IniFile::ParseInteger(team.Amount, inTour))
        return 0;
    const qint64 carried = qint64(total) - inTour;
    return carried >= 0 && carried <= std::numeric_limits<qint32>::max()
               ? static_cast<qint32>(carried)
               : 0;
}

std::vector<NameProblem> CheckTeamNames(const std::vector<QString>& names) {
    std::vector<NameProblem> problems;
    QHash<QString, int> seen; // folded name -> first row
    const QString reserved = QStringLiteral("commands");
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        const int row = static_cast<int>(i) + 1;
        auto fault = [&](NameFault f, int other = 0) { problems.push_back({row, f, other}); };
        if (name.isEmpty()) {
            fault(NameFault::Empty);
            continue;
        }
        const QString folded = name.toCaseFolded();
        const int first = seen.value(folded, 0);
        if (first == 0)
            seen.insert(folded, row);
        if (name.contains(u']') || name.contains(u'\r') || name.contains(u'\n'))
            fault(NameFault::Bracket);
        else if (isBlank(name.front()) || isBlank(name.back()))
            fault(NameFault::Blanks);
        else if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'\'') &&
                 name.back() == name.front())
            fault(NameFault::Quoted);
        else if (name.size() > IniFile::MaxValueLength)
            fault(NameFault::TooLong);
        else if (folded == reserved)
            fault(NameFault::Reserved);
        else if (first != 0)
            fault(NameFault::Duplicate, first);
    }
    return problems;
}

} // namespace TourFormat
