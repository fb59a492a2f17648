// Tournament file to text: read through the tournament-file index, written from its bytes.
#include "TourToText.h"

#include "CodePage.h"
#include "TextFile.h"
#include "TourFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

// Turns the bytes of a tournament file into text and puts that text in place of the output file.
// TourFormat::Walk calls the members of TextLines, which hand each value on with the separator or
// line end that follows it. This walk runs twice over one index, first to add up the size and then
// to copy the bytes. ConvertTourFile wraps it in checks that must come in order: paths first, then
// the bytes, then the question about missing sections, and the write last.
ESameFile::ESameFile()
    : Exception(QStringLiteral("Выходной файл совпадает с файлом турнира. "
                               "Задайте другое имя выходного файла")) {}

QByteArray TourText(QByteArrayView raw, char separator) {
    // A named local, so that it outlives the whole return expression, in which the index is both
    // built and walked.
    QByteArray converted;
    return TourText(TourFormat::Index(TourFormat::InCodePage(raw, converted)), separator);
}

namespace {

// The values in the order they are written, each followed by its separator or line end, to
// `put(value, end)`.
template <class Put> struct TextLines {
    Put& put;
    QByteArrayView sep;
    void Headings(QByteArrayView name, QByteArrayView complementary, QByteArrayView link) {
        for (const QByteArrayView line : {name, complementary, link})
            put(line, QByteArrayView("\r\n"));
    }
    int Counts(qint32, qint32 questions) { return TourFormat::Count(questions); }
    void Team(int, QByteArrayView name, int, QByteArrayView) { put(name, sep); }
    void Mark(QByteArrayView mark) { put(mark, sep); }
    // The rating closes the team's line, so it takes CR LF where the others take the separator:
    // with ';' a team A with marks 1 and 0 reads `A;1;0;1;5;7`.
    void Totals(QByteArrayView amount, QByteArrayView allAmount, QByteArrayView rating) {
        put(amount, sep);
        put(allAmount, sep);
        put(rating, QByteArrayView("\r\n"));
    }
};

template <class Put> void eachValue(const TourFormat::Index& tour, char separator, Put&& put) {
    // The separator view points at this function's own parameter, so it must not be kept after the
    // call.
    TourFormat::Walk(tour, "0", TextLines<Put>{put, QByteArrayView(&separator, 1)});
}

} // namespace

QByteArray TourText(const TourFormat::Index& tour, char separator) {
    // A value `12` ended by CR LF adds 4 here.
    qsizetype size = 0;
    eachValue(tour, separator,
              [&](QByteArrayView v, QByteArrayView end) { size += v.size() + end.size(); });
    // The buffer starts unfilled, so the second walk must yield exactly the values of the first.
    QByteArray out(size, Qt::Uninitialized);
    char* at = out.data();
    // Most values are a byte or two: copied in place rather than through a call each.
    auto copy = [&at](QByteArrayView v) {
        if (v.size() > 8) {
            std::memcpy(at, v.data(), std::size_t(v.size()));
            at += v.size();
            return;
        }
        for (const char c : v)
            *at++ = c;
    };
    eachValue(tour, separator, [&](QByteArrayView v, QByteArrayView end) {
        copy(v);
        copy(end);
    });
    return out;
}

bool ConvertTourFile(const QString& tourPath, const QString& outPath, char separator,
                     const IncompleteFileQuestion& goOn) {
    if (TextFile::SameFile(tourPath, outPath))
        throw ESameFile();
    const QString shown = QDir::toNativeSeparators(QFileInfo(tourPath).absoluteFilePath());
    // A mistyped name would otherwise read as a file without keys, and its "ERROR" lines
    // would replace a good output.
    if (!TextFile::MayRead(tourPath, TourFormat::MaxFileBytes))
        throw EFileRefused(QStringLiteral("Файл турнира «%1» не найден").arg(shown));
    QFile file(tourPath);
    // Opened only to test that it can be read, so that the refusal names the file; ReadAll fetches
    // the content by path.
    if (!file.open(QIODevice::ReadOnly))
        throw EFileRefused(QStringLiteral("Файл турнира «%1» не читается").arg(shown));
    file.close();
    const QByteArray raw = TextFile::ReadAll(tourPath, TourFormat::MaxFileBytes);
    if (const QString foreign = CodePage::ForeignEncoding(raw); !foreign.isEmpty())
        throw EFileRefused(QStringLiteral("Файл турнира «%1» не прочитан. %2")
                               .arg(shown, TourFormat::ForeignEncodingText(foreign)));
    QByteArray converted;
    const TourFormat::Index tour(TourFormat::InCodePage(raw, converted));
    if (goOn) {
        const std::vector<QByteArray> missing = TourFormat::TeamsWithoutSection(tour);
        if (!missing.empty()) {
            std::vector<QString> names;
            names.reserve(missing.size());
            for (const QByteArray& name : missing)
                names.push_back(CodePage::Decode(name));
            const int teams = TourFormat::Count(tour.Integer(
                tour.Section(TourFormat::TournamentSection), TourFormat::Key::ComAmount, 0));
            if (!goOn(names, teams))
                return false;
        }
    }
    // The text is built in full before Replace is entered, so an exception while building it
    // leaves the earlier output alone.
    TextFile::Replace(outPath, TourText(tour, separator));
    return true;
}
