// The tournament file written from plain data into one buffer sized beforehand.
#include "TourFormat.h"

#include "CodePage.h"
#include "IniScan.h"
#include "TourBytes.h"

#include <QChar>
#include <QHash>
#include <algorithm>
#include <cstring>

namespace {

// The writer's view of one section: which team writes its keys last, and whose name heads it.
struct Group {
    int head = -1; // the team whose name the header shows; -1 for a fixed section
    int last = -1; // the team whose values it holds; -1 for none
};

constexpr int FileGroup = 0;
constexpr int TournamentGroup = 1;
constexpr int CommandsGroup = 2;

// A section name folded the way the INI layer finds sections: line breaks written as blanks,
// end blanks dropped, each character folded.
QString sectionKey(QStringView name) {
    const auto& chars = TourBytes::FoldedChars();
    qsizetype b = 0;
    qsizetype e = name.size();
    auto blank = [](QChar c) {
        const char16_t u = c.unicode();
        return u == ' ' || u == '\t' || u == '\v' || u == '\f' || u == '\r' || u == '\n';
    };
    while (b < e && blank(name[b]))
        ++b;
    while (e > b && blank(name[e - 1]))
        --e;
    QString key(e - b, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    for (qsizetype i = b; i < e; ++i) {
        const QChar c = name[i];
        const int byte = CodePage::ByteOf(c);
        *out++ = c == u'\r' || c == u'\n' ? u' '
                 : byte >= 0              ? chars[std::size_t(byte)]
                                          : IniScan::Folded(c.unicode());
    }
    return key;
}

class Writer {
public:
    Writer(const TourData& tour, int teams) : tour_(tour), teams_(teams) {}

    QByteArray Bytes() {
        Assign();
        // Sized beforehand, so the bytes go in once.
        for (pass_ = 0; pass_ < 2; ++pass_) {
            size_ = 0;
            WriteAll();
            WriteExtras();
            if (pass_ == 0) {
                out_ = QByteArray(size_, Qt::Uninitialized);
                at_ = out_.data();
            }
        }
        Q_ASSERT(at_ == out_.data() + out_.size());
        return out_;
    }

private:
    const TourTeam& Team(int r) const { return tour_.Teams[std::size_t(r)]; }

    // Teams that share a section with a fixed one or with each other (as the INI layer sees
    // names) write into the first such section; the common case is one section per team.
    void Assign() {
        groups_.assign(3, Group{});
        QHash<QString, int> byName;
        byName.reserve(teams_ + 3);
        byName.insert(sectionKey(u"File"), FileGroup);
        byName.insert(sectionKey(u"Tournament"), TournamentGroup);
        byName.insert(sectionKey(u"Commands"), CommandsGroup);
        for (int r = 0; r < teams_; ++r) {
            const QString key = sectionKey(Team(r).Name);
            auto it = byName.constFind(key);
            if (it == byName.constEnd()) {
                it = byName.insert(key, int(groups_.size()));
                groups_.push_back({r, -1});
            }
            groups_[std::size_t(*it)].last = r;
        }
    }

    void Raw(QByteArrayView bytes) {
        if (pass_ == 1) {
            std::memcpy(at_, bytes.data(), std::size_t(bytes.size()));
            at_ += bytes.size();
        }
        size_ += bytes.size();
    }
    // Text as one line: a line break would end the value early.
    void Text(QStringView text) {
        if (pass_ == 1) {
            char* from = at_;
            at_ = CodePage::EncodeTo(at_, text);
            for (char* p = from; p < at_; ++p)
                if (*p == '\r' || *p == '\n')
                    *p = ' ';
        }
        size_ += text.size();
    }
    void Section(QByteArrayView name) {
        Raw(Open);
        Raw(name);
        Raw(Close);
    }
    void Line(QByteArrayView key, QStringView value) {
        Raw(key);
        Raw(Equals);
        Text(value);
        Raw(CrLf);
    }
    void Line(QByteArrayView key, QByteArrayView value) {
        Raw(key);
        Raw(Equals);
        Raw(value);
        Raw(CrLf);
    }
    static constexpr QByteArrayView Open{"[", 1};
    static constexpr QByteArrayView Close{"]\r\n", 3};
    static constexpr QByteArrayView Equals{"=", 1};
    static constexpr QByteArrayView CrLf{"\r\n", 2};
    bool Mark(const TourTeam& t, int q) const {
        const auto i = std::size_t(q - 1);
        return i < t.Marks.size() && t.Marks[i];
    }
    void Marks(const TourTeam& t, int from) {
        if (from > tour_.QuestionCount)
            return;
        if (pass_ == 0) {
            size_ += markBytes_[tour_.QuestionCount] - markBytes_[std::size_t(from - 1)];
            return;
        }
        const auto n = std::min<std::size_t>(t.Marks.size(), tour_.QuestionCount);
        for (std::size_t q = std::size_t(from); q <= tour_.QuestionCount; ++q) {
            const QByteArray& line = markLines_[q][q <= n && t.Marks[q - 1] ? 1 : 0];
            std::memcpy(at_, line.constData(), std::size_t(line.size()));
            at_ += line.size();
        }
    }
    void Sums(const TourTeam& t) {
        Line(KeyName(TourFormat::Key::Number), t.Number);
        Line(KeyName(TourFormat::Key::Amount), t.Amount);
        Line(KeyName(TourFormat::Key::AllAmount), t.AllAmount);
        Line(KeyName(TourFormat::Key::Rating), t.Rating);
    }
    // What a team adds to a fixed section it shares: its keys after the section's own.
    void Appended(int group) {
        const int last = groups_[std::size_t(group)].last;
        if (last < 0)
            return;
        Marks(Team(last), 1);
        Sums(Team(last));
    }
    static QByteArrayView KeyName(TourFormat::Key key) { return TourFormat::KeyName(key); }

    void WriteAll() {
        using TourFormat::Key;
        Section(TourFormat::FileSection);
        Line(KeyName(Key::FileVersion), numbers_[std::size_t(TourFormat::Version)]);
        Appended(FileGroup);
        Section(TourFormat::TournamentSection);
        Line(KeyName(Key::Name), tour_.Name);
        Line(KeyName(Key::Complementary), tour_.Complementary);
        Line(KeyName(Key::Link), tour_.Link);
        Line(KeyName(Key::ComAmount), numbers_[tour_.TeamCount]);
        Line(KeyName(Key::QAmount), numbers_[tour_.QuestionCount]);
        Appended(TournamentGroup);
        if (teams_ == 0)
            return;
        Section(TourFormat::CommandsSection);
        // A team named like this section writes its question keys over the team list's.
        const int shared = groups_[CommandsGroup].last;
        for (int r = 1; r <= teams_; ++r) {
            if (shared >= 0 && r <= tour_.QuestionCount)
                Raw(markLines_[std::size_t(r)][Mark(Team(shared), r) ? 1 : 0]);
            else
                Line(numbers_[std::size_t(r)], Team(r - 1).Name);
        }
        if (shared >= 0) {
            Marks(Team(shared), teams_ + 1);
            Sums(Team(shared));
        }
        for (std::size_t g = CommandsGroup + 1; g < groups_.size(); ++g) {
            Raw(Open);
            Text(Team(groups_[g].head).Name);
            Raw(Close);
            Marks(Team(groups_[g].last), 1);
            Sums(Team(groups_[g].last));
        }
    }

    // The program's own keys, after everything else.
    void WriteExtras() {
        if (tour_.Extras.empty())
            return;
        Section(TourFormat::OwnSection);
        for (const TourExtra& x : tour_.Extras)
            Line(x.Key, QStringView(x.Value));
    }

    const TourData& tour_;
    const int teams_;
    // "0" ... "255": the keys and counts, made once.
    inline static const std::array<QByteArray, 256> numbers_ = [] {
        std::array<QByteArray, 256> n;
        for (int i = 0; i < 256; ++i)
            n[std::size_t(i)] = QByteArray::number(i);
        return n;
    }();
    // "q=0\r\n" and "q=1\r\n" for every question q.
    inline static const std::array<std::array<QByteArray, 2>, 256> markLines_ = [] {
        std::array<std::array<QByteArray, 2>, 256> lines;
        for (int q = 1; q < 256; ++q)
            for (int m = 0; m < 2; ++m)
                lines[std::size_t(q)][std::size_t(m)] =
                    QByteArray::number(q) + (m ? "=1\r\n" : "=0\r\n");
        return lines;
    }();
    // The bytes of the mark lines of questions 1 to q.
    inline static const std::array<qsizetype, 256> markBytes_ = [] {
        std::array<qsizetype, 256> sums{};
        for (std::size_t q = 1; q < 256; ++q)
            sums[q] = sums[q - 1] + markLines_[q][0].size();
        return sums;
    }();
    std::vector<Group> groups_;
    int pass_ = 0;
    qsizetype size_ = 0;
    QByteArray out_;
    char* at_ = nullptr;
};

} // namespace

namespace TourFormat {

QByteArray Write(const TourData& tour) {
    const int teams = std::min<int>(tour.TeamCount, static_cast<int>(tour.Teams.size()));
    return Writer(tour, teams).Bytes();
}

} // namespace TourFormat
