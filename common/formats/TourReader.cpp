// Reading a tournament file through its index, and what is asked and carried around a read.
#include "TourFormat.h"

#include "CodePage.h"

#include "TourBytes.h"

#include <QSet>
#include <QStringList>
#include <limits>

namespace {

// Turns a tournament file's bytes into TourData and words the messages for files that are refused
// or incomplete. ReadOrRefuse turns away foreign encodings; Read then brings the bytes to one code
// page, indexes them, checks the version and has Walk pass the values to a Reader. Reader relies
// on the order of calls: Counts sizes the team list, Team picks a row, Mark gathers bits and
// Totals stores them. ReadExtras scans the lines itself, because the index keeps only the format's
// own keys.
QString decode(QByteArrayView bytes) {
    return CodePage::Decode(bytes);
}

} // namespace

namespace TourFormat {

// The result views either the caller's bytes or `kept`, which is filled only for UTF-8 text, so
// both must outlive it.
QByteArrayView InCodePage(QByteArrayView bytes, QByteArray& kept) {
    if (!CodePage::IsUtf8Text(bytes))
        return bytes;
    kept = CodePage::FromUtf8(bytes);
    return kept;
}

QString ForeignEncodingText(const QString& encoding) {
    return QStringLiteral("Файл записан в кодировке %1, а читаются файлы только в Windows-1251 "
                          "и UTF-8. Сохраните его в редакторе в одной из них.")
        .arg(encoding);
}

std::vector<QByteArray> TeamsWithoutSection(const Index& file) {
    struct Listed {
        std::vector<QByteArray> names;
        void Headings(QByteArrayView, QByteArrayView, QByteArrayView) {}
        int Counts(qint32, qint32) { return 0; }
        void Team(int, QByteArrayView name, int section, QByteArrayView) {
            // Section -1 means the file has none for this team. The name is copied, as the view
            // points into the file's bytes.
            if (section < 0)
                names.emplace_back(name.toByteArray());
        }
        void Mark(QByteArrayView) {}
        void Totals(QByteArrayView, QByteArrayView, QByteArrayView) {}
    } listed;
    Walk(file, Missing, listed);
    // A member is not moved out by a plain return, so without the move the list would be copied.
    return std::move(listed.names);
}

std::vector<QString> TeamsWithoutResults(const TourData& tour) {
    std::vector<QString> names;
    names.reserve(tour.TeamsWithoutSection.size());
    // Rows count from 1, so row 1 is Teams[0]; a row outside the list is skipped.
    for (const int r : tour.TeamsWithoutSection)
        if (r >= 1 && std::size_t(r) <= tour.Teams.size())
            names.push_back(tour.Teams[std::size_t(r - 1)].Name);
    return names;
}

QString IncompleteFileText(const std::vector<QString>& names, int teamCount,
                           const QString& question) {
    const auto missing = static_cast<qsizetype>(names.size());
    // "у 1 команды", "у 21 команды", but "у 11 команд", "у 35 команд".
    const bool one = missing % 10 == 1 && missing % 100 != 11;
    constexpr qsizetype shown = 5;
    QStringList listed;
    for (qsizetype i = 0; i < missing && i < shown; ++i)
        listed << names[std::size_t(i)];
    QString list = listed.join(QStringLiteral(", "));
    // With 7 names, five are listed and the text ends in "и ещё 2".
    if (missing > shown)
        list += QStringLiteral(" и ещё %1").arg(missing - shown);
    // The list and the question go in with one call, so a "%5" inside a team's name is not taken
    // for a placeholder.
    return QStringLiteral("Файл неполон: у %1 %2 из %3 нет результатов (%4). %5")
        .arg(missing)
        .arg(one ? QStringLiteral("команды") : QStringLiteral("команд"))
        .arg(teamCount)
        .arg(list, question);
}

namespace {

// The file's values into TourData as Load and Continue take them.
class Reader {
public:
    Reader(ReadPart part, TourData& out) : part_(part), out_(out) {}

    ReadStatus status = ReadStatus::Read;

    void Headings(QByteArrayView name, QByteArrayView complementary, QByteArrayView link) {
        out_.Name = decode(name);
        out_.Complementary = decode(complementary);
        out_.Link = decode(link);
    }
    // Returns the question count, or -1 with the reason in `status`; the team list is then left
    // unsized. Unless the whole file is read, the question count keeps the value `out` came with.
    int Counts(qint32 teams, qint32 questions) {
        out_.StoredTeamCount = teams;
        out_.TeamCount = Count(teams);
        if (part_ == ReadPart::Whole) {
            out_.QuestionCount = Count(questions);
            if (out_.QuestionCount == 0 || out_.QuestionCount > MaxQuestions) {
                status = ReadStatus::BadQuestionCount;
                return -1;
            }
        }
        out_.Teams.resize(out_.TeamCount);
        return out_.QuestionCount;
    }
    // Needs Counts first, since the row must exist in the sized list. Clearing the bits and the
    // position keeps the previous team's marks out of this one.
    void Team(int row, QByteArrayView name, int section, QByteArrayView number) {
        team_ = &out_.Teams[std::size_t(row - 1)];
        team_->Name = decode(name);
        if (section < 0)
            out_.TeamsWithoutSection.push_back(row);
        team_->Number = decode(number);
        taken_ = {};
        mark_ = 0;
    }
    // Only the single character "1" counts as taken; "01" or an empty value does not. The mark of
    // question 66 has position 65 and goes to word 1, bit 1.
    void Mark(QByteArrayView mark) {
        // Gathered here and stored whole with the totals: one store per team, not per mark.
        if (mark_ < TourMarks::Max)
            taken_[mark_ / 64] |= quint64(mark.size() == 1 && mark[0] == '1') << (mark_ % 64);
        ++mark_;
    }
    void Totals(QByteArrayView amount, QByteArrayView allAmount, QByteArrayView rating) {
        team_->Marks = TourMarks::FromWords(taken_, out_.QuestionCount);
        team_->Amount = decode(amount);
        team_->AllAmount = decode(allAmount);
        team_->CarriedIntoStoredTour = CarriedTotalOfStoredTour(amount, allAmount);
        team_->CarriedIntoNextTour = CarriedTotalForNextTour(allAmount);
        team_->Rating = decode(rating);
    }

private:
    ReadPart part_;
    TourData& out_;
    TourTeam* team_ = nullptr;
    TourMarks::Words taken_{};
    std::size_t mark_ = 0;
};

} // namespace

ReadStatus Read(QByteArrayView raw, ReadPart part, TourData& out) {
    QByteArray converted;
    // `converted` has to live as long as `file`, whose values may be views into it.
    const QByteArrayView bytes = InCodePage(raw, converted);
    const Index file(bytes);
    // A missing section or key, or an unreadable number, gives 0 and so ends as BadVersion, with
    // `out` still untouched.
    const qint32 version = file.Integer(file.Section(FileSection), Key::FileVersion, 0);
    if (version < 1 || version > Version)
        return ReadStatus::BadVersion;
    out = TourData();
    Reader reader(part, out);
    Walk(file, Missing, reader);
    if (reader.status == ReadStatus::Read && file.Section(OwnSection) >= 0)
        out.Extras = ReadExtras(bytes);
    return reader.status;
}

std::vector<TourExtra> ReadExtras(QByteArrayView bytes) {
    std::vector<TourExtra> extras;
    const char* const b = bytes.data();
    const char* const e = b + bytes.size();
    // The header as written is found at once; a hand-edited one, in other letter case, by
    // going through the lines.
    auto header = [&](const char* line) {
        const IniScan::Line<char> h = IniScan::ScanLine(line, e);
        return h.kind == IniScan::LineKind::Header && TourBytes::SameName(h.Name(), OwnSection)
                   ? IniScan::NextLine(h.end, e)
                   : nullptr;
    };
    const char* p = nullptr;
    // The name may also turn up inside a value, so each hit is traced back to the start of its
    // line and counts only if that line is the header.
    for (qsizetype from = 0; !p;) {
        const qsizetype at = bytes.indexOf(OwnSection, from);
        if (at < 0)
            break;
        const char* line = b + at;
        while (line > b && line[-1] != '\n' && line[-1] != '\r')
            --line;
        p = header(line);
        from = at + 1;
    }
    for (const char* line = b; !p && line < e;) {
        p = header(line);
        line = IniScan::NextLine(IniScan::ScanLine(line, e).end, e);
    }
    if (!p)
        return extras;
    QSet<QByteArray> seen;
    while (p < e) {
        const IniScan::Line<char> line = IniScan::ScanLine(p, e);
        if (line.kind == IniScan::LineKind::Header)
            break;
        if (line.kind == IniScan::LineKind::Key) {
            QByteArray key = line.Name().toByteArray();
            // The first of equal keys wins, compared in lower case, while the key is stored as
            // written.
            if (!seen.contains(key.toLower())) {
                seen.insert(key.toLower());
                extras.push_back({std::move(key), decode(IniScan::CleanValue(line.Value()))});
            }
        }
        p = IniScan::NextLine(line.end, e);
    }
    return extras;
}

// An empty result means the file was read. After a bad question count `out` is already partly
// filled, and the message takes the count from it.
QString ReadOrRefuse(QByteArrayView bytes, ReadPart part, TourData& out) {
    if (const QString foreign = CodePage::ForeignEncoding(bytes); !foreign.isEmpty())
        return ForeignEncodingText(foreign);
    switch (Read(bytes, part, out)) {
    case ReadStatus::BadVersion:
        return QStringLiteral("Фаил имеет более новую версию, либо не является файлом приложения");
    case ReadStatus::BadQuestionCount:
        return QStringLiteral("Число вопросов в файле (%1) не подходит: таблица вмещает от 1 до "
                              "%2 вопросов.")
            .arg(out.QuestionCount)
            .arg(MaxQuestions);
    case ReadStatus::Read:
        break;
    }
    return {};
}

qint32 CarriedTotalForNextTour(QByteArrayView allAmount) {
    qint32 total = 0;
    return ParseInteger(allAmount, total) ? total : 0;
}

qint32 CarriedTotalOfStoredTour(QByteArrayView amount, QByteArrayView allAmount) {
    qint32 total = 0;
    qint32 inTour = 0;
    if (!ParseInteger(allAmount, total) || !ParseInteger(amount, inTour))
        return 0;
    // The difference is taken in 64 bits, since 2147483647 minus -1 does not fit 32. A total of 12
    // with 5 in this tour carries 7; a negative or too large result carries 0.
    const qint64 carried = qint64(total) - inTour;
    return carried >= 0 && carried <= std::numeric_limits<qint32>::max()
               ? static_cast<qint32>(carried)
               : 0;
}

} // namespace TourFormat
