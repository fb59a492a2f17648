// Fuzz target: any bytes as a tournament file for the converter. The text must keep its shape
// whatever the file holds (three header lines, one line per team, CR LF after each), and must be
// what reading every value key by key through the INI layer gives.
#include "TextThroughIni.h"
#include "TourFormat.h"
#include "TourToText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray text = TourText(bytes, '\t');
    // A UTF-8 file is read as the Windows-1251 text it stands for; the oracle reads that text.
    QByteArray kept;
    const QByteArrayView read = TourFormat::InCodePage(bytes, kept);
    const TourFormat::Index tour(read);
    const quint8 teams = TourFormat::Count(
        tour.Integer(tour.Section(TourFormat::TournamentSection), TourFormat::Key::ComAmount, 0));
    // Values are single lines, so the line count is fixed by the team count.
    if (!text.endsWith("\r\n") || text.count("\r\n") != 3 + teams)
        std::abort();
    // Output grows with the input, not beyond: at most 255 lines of 255 + 4 values each.
    if (text.size() > 3 * 2049 + 255LL * 259 * 2049)
        std::abort();
    if (text != TextThroughIni(read, '\t'))
        std::abort();
    return 0;
}
