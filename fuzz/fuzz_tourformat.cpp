// Fuzz target: any bytes as a tournament file for the viewer's Load and Continue. What is read
// must be laid out by the table, and writing it back and reading again must give the same data.
#include "IniFile.h"
#include "TourFormat.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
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
    TourData again;
    if (TourFormat::Read(TourFormat::Write(whole), TourFormat::ReadPart::Whole, again) !=
            TourFormat::ReadStatus::Read ||
        !same(whole, again))
        std::abort();
    return 0;
}
