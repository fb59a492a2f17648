// Tournament file to text: read through the tournament-file index, written from its bytes.
#include "TourToText.h"

#include "CodePage.h"
#include "TextFile.h"
#include "TourFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

ESameFile::ESameFile()
    : Exception(QStringLiteral("Выходной файл совпадает с файлом турнира. "
                               "Задайте другое имя выходного файла")) {}

QByteArray TourText(QByteArrayView raw, char separator) {
    QByteArray converted;
    return TourText(TourFormat::Index(TourFormat::InCodePage(raw, converted)), separator);
}

QByteArray TourText(const TourFormat::Index& tour, char separator) {
    using TourFormat::Key;
    const int tournament = tour.Section(TourFormat::TournamentSection);
    const int commands = tour.Section(TourFormat::CommandsSection);
    const QByteArrayView zero = "0";
    const QByteArrayView header[] = {
        tour.Value(tournament, Key::Name, TourFormat::Missing),
        tour.Value(tournament, Key::Complementary, TourFormat::Missing),
        tour.Value(tournament, Key::Link, TourFormat::Missing)};
    const quint8 teams = TourFormat::Count(tour.Integer(tournament, Key::ComAmount, 0));
    const quint8 questions = TourFormat::Count(tour.Integer(tournament, Key::QAmount, 0));

    // Every value's bytes, in the order they are written, each followed by its separator.
    auto eachValue = [&](auto&& put) {
        for (const QByteArrayView line : header)
            put(line, QByteArrayView("\r\n"));
        const QByteArrayView sep(&separator, 1);
        for (int i = 1; i <= teams; ++i) {
            const QByteArrayView name = tour.Value(commands, i, TourFormat::Missing);
            const int section = tour.Section(name);
            put(name, sep);
            tour.ForNumbers(section, questions, zero, [&](QByteArrayView mark) { put(mark, sep); });
            put(tour.Value(section, Key::Amount, zero), sep);
            put(tour.Value(section, Key::AllAmount, zero), sep);
            put(tour.Value(section, Key::Rating, zero), QByteArrayView("\r\n"));
        }
    };
    qsizetype size = 0;
    eachValue([&](QByteArrayView v, QByteArrayView end) { size += v.size() + end.size(); });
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
    eachValue([&](QByteArrayView v, QByteArrayView end) {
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
    TextFile::Replace(outPath, TourText(tour, separator));
    return true;
}
