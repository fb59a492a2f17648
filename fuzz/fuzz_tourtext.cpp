// Fuzz target: any bytes as a tournament file for the converter. The text must keep its shape
// whatever the file holds (three header lines, one line per team, CR LF after each), and must be
// what reading every value key by key through the INI layer gives.
#include "CodePage.h"
#include "IniFile.h"
#include "TourFormat.h"
#include "TourToText.h"

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray textThroughIni(QByteArrayView bytes, char separator) {
    const IniFile tour(QStringLiteral("fuzz.tour"), bytes);
    const QString error = QStringLiteral("ERROR");
    const QString zero = QStringLiteral("0");
    const QString crLf = QStringLiteral("\r\n");
    QString out;
    for (const QStringView key : {u"Name", u"Complementary", u"Link"})
        out += tour.ReadString(u"Tournament", key, error) + crLf;
    const auto teams = static_cast<quint8>(tour.ReadInteger(u"Tournament", u"ComAmount", 0));
    const auto questions = static_cast<quint8>(tour.ReadInteger(u"Tournament", u"QAmount", 0));
    for (int i = 1; i <= teams; ++i) {
        const QString name = tour.ReadString(u"Commands", QString::number(i), error);
        out += name;
        for (int j = 1; j <= questions; ++j)
            out += QLatin1Char(separator) + tour.ReadString(name, QString::number(j), zero);
        for (const QStringView key : {u"Amount", u"AllAmount", u"Rating"})
            out += QLatin1Char(separator) + tour.ReadString(name, key, zero);
        out += crLf;
    }
    return CodePage::Encode(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray text = TourText(bytes, '\t');
    const TourFormat::Index tour(bytes);
    const quint8 teams = TourFormat::Count(
        tour.Integer(tour.Section(TourFormat::TournamentSection), TourFormat::Key::ComAmount, 0));
    // Values are single lines, so the line count is fixed by the team count.
    if (!text.endsWith("\r\n") || text.count("\r\n") != 3 + teams)
        std::abort();
    // Output grows with the input, not beyond: at most 255 lines of 255 + 4 values each.
    if (text.size() > 3 * 2049 + 255LL * 259 * 2049)
        std::abort();
    if (text != textThroughIni(bytes, '\t'))
        std::abort();
    return 0;
}
