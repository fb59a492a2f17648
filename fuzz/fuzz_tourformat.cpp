// Fuzz target: any bytes as a tournament file for the viewer's Load and Continue. What is read
// must be laid out by the table, and writing it back and reading again must give the same data.
// The same bytes also make a table for the compute command: if its check lets the names pass,
// the autosave read back must give every team in its row, with its own marks.
#include "CodePage.h"
#include "IniFile.h"
#include "TourFormat.h"

#include <QList>

#include <cstdint>
#include <cstdlib>

namespace {

bool same(const TourData& a, const TourData& b) {
    if (a.Name != b.Name || a.Complementary != b.Complementary || a.Link != b.Link ||
        a.TeamCount != b.TeamCount || a.QuestionCount != b.QuestionCount ||
        a.Teams.size() != b.Teams.size())
        return false;
    for (std::size_t i = 0; i < a.Teams.size(); ++i) {
        const TourTeam& x = a.Teams[i];
        const TourTeam& y = b.Teams[i];
        if (x.Name != y.Name || x.Number != y.Number || x.Amount != y.Amount ||
            x.AllAmount != y.AllAmount || x.Rating != y.Rating || x.Marks != y.Marks)
            return false;
    }
    return true;
}

// A value enclosed in quotes, or with blanks at an end (left once quotes are dropped), loses
// them when read, so it cannot come back as it was.
bool holdable(const QString& v) {
    if (v.isEmpty())
        return true;
    if (IniFile::IsBlank(v.front()) || IniFile::IsBlank(v.back()))
        return false;
    return v.size() < 2 || (v.front() != u'"' && v.front() != u'\'') || v.back() != v.front();
}

bool holdable(const TourData& d) {
    if (!holdable(d.Name) || !holdable(d.Complementary) || !holdable(d.Link))
        return false;
    for (const TourTeam& t : d.Teams)
        if (!holdable(t.Number) || !holdable(t.Amount) || !holdable(t.AllAmount) ||
            !holdable(t.Rating))
            return false;
    return true;
}

// Bytes as a table: team and question counts, a separator, then the names, the marks' bits and
// the tournament's name, each up to the next separator. Each team gets its row number, so that a
// team read back from another's section shows.
TourData tableFrom(QByteArrayView bytes) {
    TourData t;
    t.TeamCount = static_cast<quint8>(1 + quint8(bytes[0]) % 6);
    t.QuestionCount = static_cast<quint8>(1 + quint8(bytes[1]) % 8);
    const QList<QByteArrayView> parts = [&] {
        QList<QByteArrayView> out;
        QByteArrayView rest = bytes.sliced(3);
        for (qsizetype at; (at = rest.indexOf(bytes[2])) >= 0; rest = rest.sliced(at + 1))
            out << rest.first(at);
        return out << rest;
    }();
    const QByteArrayView marks = parts.value(t.TeamCount);
    t.Name = CodePage::Decode(parts.value(t.TeamCount + 1));
    t.Teams.resize(t.TeamCount);
    for (int r = 0; r < t.TeamCount; ++r) {
        TourTeam& team = t.Teams[static_cast<std::size_t>(r)];
        team.Name = r < parts.size() ? CodePage::Decode(parts[r]) : QStringLiteral("T%1").arg(r);
        team.Number = QString::number(r + 1);
        team.Amount = team.AllAmount = team.Rating = QStringLiteral("0");
        for (int q = 0; q < t.QuestionCount; ++q) {
            const int bit = r * t.QuestionCount + q;
            team.Marks.push_back(bit / 8 < marks.size() ? (quint8(marks[bit / 8]) >> (bit % 8)) & 1
                                                        : (r + q) % 2 == 0);
        }
    }
    return t;
}

// What the compute command lets through: every team named (the designed check), and no name
// the autosave cannot tell apart.
bool computeAccepts(const TourData& t) {
    std::vector<QString> names;
    for (const TourTeam& team : t.Teams) {
        if (team.Name.isEmpty())
            return false;
        names.push_back(team.Name);
    }
    return TourFormat::CheckTeamNames(names, TourFormat::NameUse::ReadBack).empty();
}

// A written file whose every non-ASCII byte also forms Russian UTF-8 (names such as "С‰С‰",
// which is how "щщ" looks when UTF-8 is taken for the code page) is read back as UTF-8 by
// design: nothing in the bytes tells the two apart. Such texts are left out of the round trips.
bool readsAsWritten(QByteArrayView written) {
    return !CodePage::IsUtf8Text(written);
}

void checkAutosave(QByteArrayView bytes) {
    if (bytes.size() < 3)
        return;
    const TourData table = tableFrom(bytes);
    if (!computeAccepts(table))
        return;
    const QByteArray written = TourFormat::Write(table);
    if (!readsAsWritten(written))
        return;
    TourData back;
    if (TourFormat::Read(written, TourFormat::ReadPart::Whole, back) !=
            TourFormat::ReadStatus::Read ||
        back.TeamCount != table.TeamCount || back.Teams.size() != table.Teams.size())
        std::abort();
    for (std::size_t i = 0; i < table.Teams.size(); ++i) {
        const TourTeam& x = table.Teams[i];
        const TourTeam& y = back.Teams[i];
        // Only the blanks at a name's ends are lost, as the reading rule drops them.
        if (y.Name != IniFile::Trimmed(x.Name) || y.Number != x.Number || y.Marks != x.Marks)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkAutosave(bytes);
    TourData teams;
    (void)TourFormat::Read(bytes, TourFormat::ReadPart::TeamsOnly, teams);
    TourData whole;
    if (TourFormat::Read(bytes, TourFormat::ReadPart::Whole, whole) != TourFormat::ReadStatus::Read)
        return 0;
    if (whole.QuestionCount < 1 || whole.QuestionCount > TourFormat::MaxQuestions ||
        whole.Teams.size() != whole.TeamCount)
        std::abort();
    // Texts the format cannot hold do not come back as they were; the rest must round-trip.
    std::vector<QString> names;
    for (const TourTeam& t : whole.Teams)
        names.push_back(t.Name);
    if (!TourFormat::CheckTeamNames(names).empty() || !holdable(whole))
        return 0;
    const QByteArray written = TourFormat::Write(whole);
    if (!readsAsWritten(written))
        return 0;
    TourData again;
    if (TourFormat::Read(written, TourFormat::ReadPart::Whole, again) !=
            TourFormat::ReadStatus::Read ||
        !same(whole, again))
        std::abort();
    return 0;
}
