// Reading a tournament file through its index, and what is asked and carried around a read.
#include "TourFormat.h"

#include "CodePage.h"

#include <QStringList>
#include <limits>

namespace {

QString decode(QByteArrayView bytes) {
    return CodePage::Decode(bytes);
}

} // namespace

namespace TourFormat {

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
    const int tournament = file.Section(TournamentSection);
    const int commands = file.Section(CommandsSection);
    const int teams = Count(file.Integer(tournament, Key::ComAmount, 0));
    std::vector<QByteArray> names;
    for (int r = 1; r <= teams; ++r) {
        const QByteArrayView name = file.Value(commands, r, Missing);
        if (file.Section(name) < 0)
            names.emplace_back(name.toByteArray());
    }
    return names;
}

std::vector<QString> TeamsWithoutResults(const TourData& tour) {
    std::vector<QString> names;
    names.reserve(tour.TeamsWithoutSection.size());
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
    if (missing > shown)
        list += QStringLiteral(" и ещё %1").arg(missing - shown);
    return QStringLiteral("Файл неполон: у %1 %2 из %3 нет результатов (%4). %5")
        .arg(missing)
        .arg(one ? QStringLiteral("команды") : QStringLiteral("команд"))
        .arg(teamCount)
        .arg(list, question);
}

ReadStatus Read(QByteArrayView raw, ReadPart part, TourData& out) {
    QByteArray converted;
    const QByteArrayView bytes = InCodePage(raw, converted);
    const Index file(bytes);
    const int fileSection = file.Section(FileSection);
    const qint32 version = file.Integer(fileSection, Key::FileVersion, 0);
    if (version < 1 || version > Version)
        return ReadStatus::BadVersion;
    out = TourData();
    const int tournament = file.Section(TournamentSection);
    out.Name = decode(file.Value(tournament, Key::Name, Missing));
    out.Complementary = decode(file.Value(tournament, Key::Complementary, Missing));
    out.Link = decode(file.Value(tournament, Key::Link, Missing));
    out.StoredTeamCount = file.Integer(tournament, Key::ComAmount, 0);
    out.TeamCount = Count(out.StoredTeamCount);
    if (part == ReadPart::Whole) {
        out.QuestionCount = Count(file.Integer(tournament, Key::QAmount, 0));
        if (out.QuestionCount == 0 || out.QuestionCount > MaxQuestions)
            return ReadStatus::BadQuestionCount;
    }
    const int commands = file.Section(CommandsSection);
    out.Teams.resize(out.TeamCount);
    for (int r = 1; r <= out.TeamCount; ++r) {
        TourTeam& t = out.Teams[std::size_t(r - 1)];
        const QByteArrayView name = file.Value(commands, r, Missing);
        t.Name = decode(name);
        const int section = file.Section(name);
        if (section < 0)
            out.TeamsWithoutSection.push_back(r);
        t.Number = decode(file.Value(section, Key::Number, Missing));
        const QByteArrayView amount = file.Value(section, Key::Amount, Missing);
        const QByteArrayView allAmount = file.Value(section, Key::AllAmount, Missing);
        t.Amount = decode(amount);
        t.AllAmount = decode(allAmount);
        t.CarriedIntoStoredTour = CarriedTotalOfStoredTour(amount, allAmount);
        t.CarriedIntoNextTour = CarriedTotalForNextTour(allAmount);
        t.Rating = decode(file.Value(section, Key::Rating, Missing));
        t.Marks.reserve(out.QuestionCount);
        file.ForNumbers(section, out.QuestionCount, Missing, [&](QByteArrayView mark) {
            t.Marks.push_back(mark.size() == 1 && mark[0] == '1');
        });
    }
    return ReadStatus::Read;
}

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
    const qint64 carried = qint64(total) - inTour;
    return carried >= 0 && carried <= std::numeric_limits<qint32>::max()
               ? static_cast<qint32>(carried)
               : 0;
}

} // namespace TourFormat
