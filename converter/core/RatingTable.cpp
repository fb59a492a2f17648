// The question table: tours gathered into teams, teams matched to the template, the sheet built
// and written. The XLSX goes through libxlsxwriter, which writes to a file of its own.
#include "RatingTable.h"

#include "TourJury.h"

#include "CsvText.h"
#include "IniScan.h"
#include "TextFile.h"
#include "TourToText.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <xlsxwriter.h>

namespace {

// Row `row` (from 1) gave a disputed answer to question q that has no ruling either way.
bool openDispute(const TourJury::Marks& jury, int row, int q) {
    for (const TourJury::Dispute& d : jury.Disputes) {
        if (d.Row != row || d.Question != q)
            continue;
        const QString key = TourJury::Key(d.Text);
        for (const TourJury::Ruling& r : jury.Rulings)
            if (r.Question == q && r.Key == key && r.Decision != TourJury::Verdict::Open)
                return false;
        return true;
    }
    return false;
}

// A character of a team name as TeamKey folds it: letter case as the tournament file folds it.
char16_t teamFolded(char16_t c) {
    return IniScan::Folded(c);
}

// ... and as MatchKey and the words of LikelyRows fold it: "ё" as "е" besides.
char16_t matchFolded(char16_t c) {
    c = teamFolded(c);
    return c == u'ё' ? u'е' : c;
}

// A rating ID or a team number that is a whole number, so the sheet stores it as a number.
bool wholeNumber(const QString& s) {
    if (s.isEmpty() || s.size() > 15 || (s.size() > 1 && s[0] == u'0'))
        return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isQuote(char16_t c) {
    switch (c) {
    case u'"':
    case u'\'':
    case u'`':
    case u'«':
    case u'»':
    case u'„':
    case u'“':
    case u'”':
    case u'‘':
    case u'’':
    case u'‚':
    case u'‹':
    case u'›':
        return true;
    default:
        return false;
    }
}

// The words of a text for the loose match: letters and digits (with their marks) folded as
// MatchKey folds them, any other sign a blank between words.
QString looseWords(QStringView s) {
    QString out;
    out.reserve(s.size());
    bool gap = false;
    for (const QChar c : s) {
        if (!c.isLetterOrNumber() && !c.isMark()) {
            gap = true;
            continue;
        }
        if (gap && !out.isEmpty())
            out += u' ';
        gap = false;
        out += QChar(matchFolded(c.unicode()));
    }
    return out;
}

RatingCell text(const QString& s) {
    if (s.isEmpty())
        return {};
    return {RatingCell::Text, 0, s};
}

RatingCell number(double v) {
    return {RatingCell::Number, v, {}};
}

RatingCell id(const QString& s) {
    return wholeNumber(s) ? number(double(s.toLongLong())) : text(s);
}

struct Written {
    QString Id, Name, City;
};

Written writtenAs(const RatingPlan& plan, const RatingTeam& team) {
    if (team.Match >= 0) {
        const RatingRow& row = plan.Template.Rows[std::size_t(team.Match)];
        return {row.Id, row.Name, row.City};
    }
    // Without a template the files' number is the only ID there is; beside one, a team it lacks
    // is written without one: its number in the hall may be another team's ID on the site.
    return {plan.Template.Rows.empty() ? team.Number : QString(), team.Name, QString()};
}

// Teams in the order they are written: the template's order, then the teams it lacks; the
// teams of a shootout the last tour keeps take the rows they hold in the order of its result.
std::vector<const RatingTeam*> writeOrder(const RatingPlan& plan) {
    std::vector<const RatingTeam*> order;
    for (const RatingTeam& t : plan.Teams)
        order.push_back(&t);
    std::stable_sort(order.begin(), order.end(), [](const RatingTeam* a, const RatingTeam* b) {
        const auto rank = [](const RatingTeam* t) { return t->Match < 0 ? INT_MAX : t->Match; };
        return rank(a) < rank(b);
    });
    if (plan.Tours.empty())
        return order;
    for (const QStringList& result : TourShootouts(plan.Tours.back().Data)) {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < order.size(); ++i)
            if (result.contains(TeamKey(order[i]->Name)))
                at.push_back(i);
        if (at.size() != std::size_t(result.size()))
            continue;
        std::vector<const RatingTeam*> teams;
        for (const std::size_t i : at)
            teams.push_back(order[i]);
        std::stable_sort(
            teams.begin(), teams.end(), [&result](const RatingTeam* a, const RatingTeam* b) {
                return result.indexOf(TeamKey(a->Name)) < result.indexOf(TeamKey(b->Name));
            });
        for (std::size_t k = 0; k < at.size(); ++k)
            order[at[k]] = teams[k];
    }
    return order;
}

QString listOfTours(const std::vector<int>& tours) {
    QStringList parts;
    for (const int t : tours)
        parts << QString::number(t);
    return parts.join(QStringLiteral(", "));
}

void appendCsvField(QByteArray& out, const RatingCell& cell) {
    switch (cell.Type) {
    case RatingCell::Empty:
        return;
    case RatingCell::Number:
        // Marks and IDs are whole numbers; the integer form is much the cheaper.
        if (cell.Value == double(qint64(cell.Value)))
            out += QByteArray::number(qint64(cell.Value));
        else
            out += QByteArray::number(cell.Value, 'g', 15);
        return;
    case RatingCell::Text:
        CsvText::AppendField(out, cell.Str);
        return;
    }
}

// How many characters a cell shows: its longest line, or the number as the CSV writes it.
int shownChars(const RatingCell& cell) {
    switch (cell.Type) {
    case RatingCell::Empty:
        return 0;
    case RatingCell::Number: {
        // Marks and IDs are whole numbers: counted, not written out.
        if (const double v = cell.Value; std::fabs(v) < 1e15 && v == std::trunc(v)) {
            int n = v < 0 ? 2 : 1;
            for (auto rest = quint64(std::fabs(v)) / 10; rest > 0; rest /= 10)
                ++n;
            return n;
        }
        QByteArray digits;
        appendCsvField(digits, cell);
        return int(digits.size());
    }
    case RatingCell::Text:
        break;
    }
    qsizetype longest = 0;
    for (const QStringView line : QStringView(cell.Str).split(u'\n'))
        longest = std::max(longest, line.size());
    return int(std::min<qsizetype>(longest, RatingColumnMaxWidth));
}

// Each column as wide as its longest cell and a margin, in runs of equal widths.
lxw_error sizeColumns(lxw_worksheet* ws, const RatingSheet& sheet) {
    std::vector<int> widths;
    for (const std::vector<RatingCell>& row : sheet.Rows) {
        if (widths.size() < row.size())
            widths.resize(row.size(), 0);
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], shownChars(row[c]));
    }
    constexpr int margin = 2;
    for (std::size_t first = 0; first < widths.size();) {
        std::size_t last = first;
        while (last + 1 < widths.size() && widths[last + 1] == widths[first])
            ++last;
        const double width = std::min(widths[first] + margin, RatingColumnMaxWidth);
        if (const lxw_error err =
                worksheet_set_column(ws, lxw_col_t(first), lxw_col_t(last), width, nullptr);
            err != LXW_NO_ERROR)
            return err;
        first = last + 1;
    }
    return LXW_NO_ERROR;
}

// Word keys of a text for LikelyRows: each word (letters and digits, folded as MatchKey folds
// them) whole, weight 2, and from three letters on its first three, weight 1. A single letter
// is no word; a single digit is.
constexpr quint64 kFnvBasis = 14695981039346656037ULL;
constexpr quint64 kFnvPrime = 1099511628211ULL;
constexpr quint64 kWholeWord = 0x9E3779B97F4A7C15ULL;

template <class Take> void forEachWordKey(QStringView s, Take&& take) {
    quint64 h = kFnvBasis;
    int length = 0;
    bool digits = true;
    const auto wordEnds = [&] {
        if (length >= 2 || (length == 1 && digits))
            take(h ^ kWholeWord, 2);
        h = kFnvBasis;
        length = 0;
        digits = true;
    };
    for (const QChar c : s) {
        if (!c.isLetterOrNumber()) {
            wordEnds();
            continue;
        }
        const char16_t u = matchFolded(c.unicode());
        digits = digits && c.isDigit();
        h = (h ^ u) * kFnvPrime;
        if (++length == 3)
            take(h, 1);
    }
    wordEnds();
}

// Past this many rows a word tells nothing about a team.
constexpr std::size_t kCommonWord = 100;

// The teams the names left without a row, matched by LooseMatchKey to rows no team has, after
// every exact match: an exact match always wins over a loose one.
// Among several rows that fit a team, the one whose ID is the team's number, if only one is.
void PreferTheTeamsId(QList<int>& candidates, const std::vector<RatingRow>& rows,
                      const QString& number) {
    if (candidates.size() < 2 || number.isEmpty())
        return;
    QList<int> sameId;
    for (const int r : candidates)
        if (rows[std::size_t(r)].Id == number)
            sameId.append(r);
    if (sameId.size() == 1)
        candidates = sameId;
}

void MatchLoosely(RatingPlan& plan, std::vector<bool>& taken) {
    const std::vector<RatingRow>& rows = plan.Template.Rows;
    struct Loose {
        QString Key, City;
    };
    std::vector<Loose> teams(plan.Teams.size());
    QHash<QString, QList<int>> byKey;
    for (std::size_t t = 0; t < plan.Teams.size(); ++t) {
        const RatingTeam& team = plan.Teams[t];
        if (team.Match >= 0 || team.Ambiguous)
            continue;
        teams[t].Key = LooseMatchKey(team.Name, &teams[t].City);
        if (!teams[t].Key.isEmpty())
            byKey.insert(teams[t].Key, {});
    }
    if (byKey.isEmpty())
        return;
    for (int r = 0; r < int(rows.size()); ++r)
        if (!taken[std::size_t(r)])
            if (const auto it = byKey.find(LooseMatchKey(rows[std::size_t(r)].Name));
                it != byKey.end())
                it->append(r);
    // The cities a row names: its own column, and one written after its name.
    const auto citiesOf = [&rows](int r) {
        const RatingRow& row = rows[std::size_t(r)];
        QString after;
        LooseMatchKey(row.Name, &after);
        QStringList cities;
        for (const QString& c : {looseWords(row.City), after})
            if (!c.isEmpty())
                cities << c;
        return cities;
    };
    std::vector<int> wanted(plan.Teams.size(), -1);
    QHash<int, int> wantedBy; // row -> the one team that wants it, -1 for several
    for (std::size_t t = 0; t < plan.Teams.size(); ++t) {
        RatingTeam& team = plan.Teams[t];
        if (teams[t].Key.isEmpty())
            continue;
        const QString& city = teams[t].City;
        QList<int> candidates;
        QList<int> sameCity;
        for (const int r : byKey.value(teams[t].Key)) {
            const QStringList cities = citiesOf(r);
            if (city.isEmpty() || cities.isEmpty() || cities.contains(city))
                candidates.append(r);
            if (!city.isEmpty() && cities.contains(city))
                sameCity.append(r);
        }
        if (candidates.size() > 1 && !sameCity.isEmpty())
            candidates = sameCity;
        PreferTheTeamsId(candidates, rows, team.Number);
        if (candidates.size() > 1) {
            team.Ambiguous = true;
        } else if (candidates.size() == 1) {
            const int r = candidates.front();
            wanted[t] = r;
            wantedBy.insert(r, wantedBy.contains(r) ? -1 : int(t));
        }
    }
    // Two teams as like one row: which one it is, the operator says.
    for (std::size_t t = 0; t < plan.Teams.size(); ++t)
        if (wanted[t] >= 0 && wantedBy.value(wanted[t]) == int(t)) {
            plan.Teams[t].Match = wanted[t];
            taken[std::size_t(wanted[t])] = true;
        }
}

} // namespace

RatingTour ReadRatingTour(const QString& path) {
    RatingTour tour{path, {}};
    QByteArray bytes;
    try {
        bytes = TextFile::ReadAll(path, TourFormat::MaxFileBytes);
    } catch (const EFileRefused& e) { // larger than any tournament file, or no file at all
        throw ETourRefused(e.message());
    }
    const QString refused = TourFormat::ReadOrRefuse(bytes, TourFormat::ReadPart::Whole, tour.Data);
    if (!refused.isEmpty())
        throw ETourRefused(refused + u'\n' + QDir::toNativeSeparators(path));
    return tour;
}

std::vector<QStringList> TourShootouts(const TourData& tour) {
    std::vector<QStringList> out;
    for (const TourExtra& e : tour.Extras) {
        if (!e.Key.startsWith("Shootout."))
            continue;
        QStringList names;
        for (const QJsonValue& v : QJsonDocument::fromJson(e.Value.toUtf8()).array())
            if (v.isString())
                names << TeamKey(v.toString());
        if (names.size() > 1 && names.removeDuplicates() == 0)
            out.push_back(names);
    }
    return out;
}

QString MatchKey(const QString& name) {
    QString s = name;
    for (QChar& c : s)
        c = isQuote(c.unicode()) ? u'"' : matchFolded(c.unicode());
    s = s.simplified();
    while (s.size() >= 2 && s.front() == u'"' && s.back() == u'"')
        s = s.sliced(1, s.size() - 2).trimmed();
    return s;
}

QString LooseMatchKey(const QString& name, QString* city) {
    QStringView s = QStringView(name).trimmed();
    QStringView place;
    if (s.endsWith(u')')) {
        if (const qsizetype open = s.lastIndexOf(u'('); open > 0) {
            place = s.sliced(open + 1, s.size() - open - 2);
            s = s.first(open);
        }
    } else if (const qsizetype slash = s.lastIndexOf(u'/'); slash > 0) {
        place = s.sliced(slash + 1);
        s = s.first(slash);
    }
    QString key = looseWords(s);
    QString where = looseWords(place);
    // A city has letters and no digits: "Команда 1/2" and "Сборная (2008)" are names whole.
    const bool isCity = !where.isEmpty() && std::none_of(where.begin(), where.end(),
                                                         [](QChar c) { return c.isDigit(); });
    if (key.isEmpty() || !isCity) {
        key = looseWords(name);
        where.clear();
    }
    if (city)
        *city = where;
    return key;
}

RatingPlan PlanRating(std::vector<RatingTour> tours, RatingTemplate tmpl) {
    RatingPlan plan;
    plan.Tours = std::move(tours);
    plan.Template = std::move(tmpl);
    const std::size_t tourCount = plan.Tours.size();

    QHash<QString, int> byKey;
    for (std::size_t t = 0; t < tourCount; ++t) {
        const std::vector<TourTeam>& teams = plan.Tours[t].Data.Teams;
        for (std::size_t i = 0; i < teams.size(); ++i) {
            const QString key = TeamKey(teams[i].Name);
            auto it = byKey.find(key);
            if (it == byKey.end()) {
                it = byKey.insert(key, int(plan.Teams.size()));
                RatingTeam team;
                team.Name = teams[i].Name;
                team.Rows.assign(tourCount, -1);
                plan.Teams.push_back(std::move(team));
            }
            RatingTeam& team = plan.Teams[std::size_t(*it)];
            if (team.Rows[t] >= 0) // a name twice in one file: its section holds one set of marks
                continue;
            team.Rows[t] = int(i);
            const QString number = teams[i].Number.trimmed();
            if (team.Number.isEmpty() && wholeNumber(number))
                team.Number = number;
        }
    }

    const std::vector<RatingRow>& rows = plan.Template.Rows;
    // Only the teams' keys are looked for, so a long template costs one key per row: the keys
    // with the city are made only for rows whose name a team's key holds before a city.
    QHash<QString, QList<int>> byName;
    QHash<QString, QList<int>> byNameAndCity;
    QSet<QString> namesBeforeCity;
    for (const RatingTeam& team : plan.Teams) {
        const QString key = MatchKey(team.Name);
        byName.insert(key, {});
        byNameAndCity.insert(key, {});
        for (const QString& separator : {QStringLiteral(" ("), QStringLiteral(", ")})
            for (qsizetype at = key.indexOf(separator); at >= 0;
                 at = key.indexOf(separator, at + 1))
                namesBeforeCity.insert(MatchKey(key.left(at)));
    }
    for (int r = 0; r < int(rows.size()); ++r) {
        const RatingRow& row = rows[std::size_t(r)];
        const QString name = MatchKey(row.Name);
        if (const auto it = byName.find(name); it != byName.end())
            it->append(r);
        // A name in unbalanced quotes or a blank city joins the city in ways the name alone
        // does not show: those rows make their keys anyway.
        if (row.City.isEmpty() || (!namesBeforeCity.contains(name) && !name.startsWith(u'"') &&
                                   !row.City.trimmed().isEmpty()))
            continue;
        for (const QString& key : {MatchKey(row.Name + QStringLiteral(" (") + row.City + u')'),
                                   MatchKey(row.Name + QStringLiteral(", ") + row.City)})
            if (const auto it = byNameAndCity.find(key); it != byNameAndCity.end())
                it->append(r);
    }
    std::vector<bool> taken(rows.size(), false);
    auto free = [&](const QList<int>& candidates) {
        QList<int> left;
        for (const int r : candidates)
            if (!taken[std::size_t(r)])
                left.append(r);
        return left;
    };
    for (RatingTeam& team : plan.Teams) {
        const QString key = MatchKey(team.Name);
        QList<int> candidates = free(byNameAndCity.value(key));
        if (candidates.isEmpty())
            candidates = free(byName.value(key));
        PreferTheTeamsId(candidates, rows, team.Number);
        if (candidates.size() == 1) {
            team.Match = candidates.front();
            taken[std::size_t(team.Match)] = true;
        } else {
            team.Ambiguous = candidates.size() > 1;
        }
    }
    MatchLoosely(plan, taken);
    return plan;
}

std::vector<std::vector<int>> LikelyRows(const RatingPlan& plan, const std::vector<int>& teams,
                                         int most) {
    std::vector<std::vector<int>> likely(teams.size());
    const std::vector<RatingRow>& rows = plan.Template.Rows;
    if (most <= 0 || rows.empty() || teams.empty())
        return likely;
    // Only the words of these teams are looked for, so one pass over the rows serves them all.
    QHash<quint64, int> slotOf;
    std::vector<std::vector<std::pair<int, int>>> keysOf(teams.size()); // (slot, weight)
    for (std::size_t i = 0; i < teams.size(); ++i) {
        auto& keys = keysOf[i];
        forEachWordKey(plan.Teams[std::size_t(teams[i])].Name, [&](quint64 key, int weight) {
            auto it = slotOf.constFind(key);
            if (it == slotOf.constEnd())
                it = slotOf.insert(key, int(slotOf.size()));
            const int slot = *it;
            for (const auto& k : keys)
                if (k.first == slot)
                    return;
            keys.push_back({slot, weight});
        });
    }
    QHash<int, int> takenBy; // row -> the team matched to it
    for (int t = 0; t < int(plan.Teams.size()); ++t) {
        const int match = plan.Teams[std::size_t(t)].Match;
        if (match >= 0 && std::size_t(match) < rows.size())
            takenBy.insert(match, t);
    }
    std::vector<std::vector<int>> postings(std::size_t(slotOf.size()));
    std::vector<bool> common(postings.size(), false);
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto take = [&](quint64 key, int) {
            const auto it = slotOf.constFind(key);
            if (it == slotOf.constEnd() || common[std::size_t(*it)])
                return;
            std::vector<int>& p = postings[std::size_t(*it)];
            if (!p.empty() && p.back() == r)
                return;
            if (p.size() == kCommonWord) {
                common[std::size_t(*it)] = true;
                std::vector<int>().swap(p);
                return;
            }
            p.push_back(r);
        };
        forEachWordKey(rows[std::size_t(r)].Name, take);
        forEachWordKey(rows[std::size_t(r)].City, take);
    }
    for (std::size_t i = 0; i < teams.size(); ++i) {
        std::vector<std::pair<int, int>> scored; // (row, weight), then summed per row
        for (const auto& [slot, weight] : keysOf[i])
            for (const int r : postings[std::size_t(slot)])
                scored.push_back({r, weight});
        std::sort(scored.begin(), scored.end());
        // (-score, another team's, row): the best first, then rows free for the team, then order
        std::vector<std::tuple<int, bool, int>> sums;
        for (const auto& [r, weight] : scored) {
            if (!sums.empty() && std::get<2>(sums.back()) == r) {
                std::get<0>(sums.back()) -= weight;
                continue;
            }
            const auto owner = takenBy.constFind(r);
            sums.push_back({-weight, owner != takenBy.constEnd() && *owner != teams[i], r});
        }
        const std::size_t n = std::min(sums.size(), std::size_t(most));
        std::partial_sort(sums.begin(), sums.begin() + std::ptrdiff_t(n), sums.end());
        for (std::size_t k = 0; k < n; ++k)
            likely[i].push_back(std::get<2>(sums[k]));
    }
    return likely;
}

RatingSheet BuildRatingSheet(const RatingPlan& plan, RatingLayout layout) {
    // A row written twice would give the site one ID with two sets of answers.
    QHash<int, const RatingTeam*> byRow;
    for (const RatingTeam& team : plan.Teams) {
        if (team.Match < 0)
            continue;
        if (const RatingTeam* other = byRow.value(team.Match)) {
            const RatingRow& row = plan.Template.Rows[std::size_t(team.Match)];
            throw Exception(QStringLiteral("Команды «%1» и «%2» сопоставлены одной строке шаблона "
                                           "(%3 %4). Выберите для одной из них другую строку")
                                .arg(other->Name, team.Name, row.Id, row.Name));
        }
        byRow.insert(team.Match, &team);
    }

    RatingSheet sheet;
    int total = 0;
    int widest = 0;
    for (const RatingTour& tour : plan.Tours) {
        total += tour.Data.QuestionCount;
        widest = std::max(widest, int(tour.Data.QuestionCount));
    }
    sheet.Questions = total;
    sheet.Teams = int(plan.Teams.size());

    std::vector<RatingCell> header{text(QStringLiteral("Team ID")),
                                   text(QStringLiteral("Название")), text(QStringLiteral("Город"))};
    if (layout == RatingLayout::ByTours)
        header.push_back(text(QStringLiteral("Тур")));
    const int questionColumns = layout == RatingLayout::ByTours ? widest : total;
    for (int q = 1; q <= questionColumns; ++q)
        header.push_back(number(q));
    sheet.Rows.push_back(std::move(header));

    // The jury's marks: a removed question is "X" for every team, as the site's mask has it; a
    // disputed answer still open is 0 or empty, as the operator chose.
    std::vector<TourJury::Marks> jury;
    for (const RatingTour& tour : plan.Tours)
        jury.push_back(TourJury::Read(tour.Data.Extras));
    auto marks = [&](std::vector<RatingCell>& row, const RatingTeam& team, std::size_t t) {
        const TourData& data = plan.Tours[t].Data;
        const int i = team.Rows[t];
        const TourJury::Marks& j = jury[t];
        for (int q = 0; q < data.QuestionCount; ++q) {
            if (std::binary_search(j.Removed.begin(), j.Removed.end(), q)) {
                row.push_back(text(QStringLiteral("X")));
                continue;
            }
            const bool took = i >= 0 && data.Teams[std::size_t(i)].Marks[std::size_t(q)];
            if (!took && !plan.OpenDisputesAsMisses && i >= 0 && openDispute(j, i + 1, q)) {
                row.push_back({});
                continue;
            }
            row.push_back(number(took ? 1 : 0));
        }
    };
    // A longer text fails the workbook and is cut short by spreadsheets reading a CSV.
    const auto fits = [&sheet](RatingCell cell, const QString& team, const QString& column) {
        if (cell.Type != RatingCell::Text || cell.Str.size() <= RatingCellMaxChars)
            return cell;
        qsizetype n = RatingCellMaxChars;
        if (cell.Str[n - 1].isHighSurrogate())
            --n;
        cell.Str.truncate(n);
        constexpr qsizetype shown = 40;
        const QString name = team.size() > shown ? team.left(shown) + u'…' : team;
        sheet.Cut << QStringLiteral("%1: %2").arg(name, column);
        return cell;
    };
    for (const RatingTeam* team : writeOrder(plan)) {
        const Written w = writtenAs(plan, *team);
        const std::vector<RatingCell> lead{fits(id(w.Id), w.Name, QStringLiteral("Team ID")),
                                           fits(text(w.Name), w.Name, QStringLiteral("Название")),
                                           fits(text(w.City), w.Name, QStringLiteral("Город"))};
        if (layout == RatingLayout::AllQuestions) {
            std::vector<RatingCell> row = lead;
            row.reserve(std::size_t(3 + total));
            for (std::size_t t = 0; t < plan.Tours.size(); ++t)
                marks(row, *team, t);
            sheet.Rows.push_back(std::move(row));
            continue;
        }
        for (std::size_t t = 0; t < plan.Tours.size(); ++t) {
            std::vector<RatingCell> row = lead;
            row.push_back(number(double(t + 1)));
            marks(row, *team, t);
            // Past a shorter tour's questions the cells stay empty, but every line of a CSV
            // keeps the header's count of fields.
            row.resize(sheet.Rows.front().size());
            sheet.Rows.push_back(std::move(row));
        }
    }
    return sheet;
}

RatingReport ReportRating(const RatingPlan& plan) {
    RatingReport report;
    std::vector<bool> played(plan.Template.Rows.size(), false);
    for (const RatingTeam& team : plan.Teams) {
        if (team.Match >= 0)
            played[std::size_t(team.Match)] = true;
        else if (!plan.Template.Rows.empty())
            report.Unmatched << team.Name;
        std::vector<int> absent;
        for (std::size_t t = 0; t < team.Rows.size(); ++t)
            if (team.Rows[t] < 0)
                absent.push_back(int(t + 1));
        if (!absent.empty())
            report.Absent << QStringLiteral("%1: тур %2").arg(team.Name, listOfTours(absent));
    }
    for (std::size_t r = 0; r < played.size(); ++r) {
        if (played[r])
            continue;
        const RatingRow& row = plan.Template.Rows[r];
        QString line = row.Id.isEmpty() ? row.Name : row.Id + u' ' + row.Name;
        if (!row.City.isEmpty())
            line += QStringLiteral(" (%1)").arg(row.City);
        report.Unplayed << line;
    }
    return report;
}

QByteArray RatingCsv(const RatingSheet& sheet) {
    QByteArray out("\xEF\xBB\xBF");
    for (const std::vector<RatingCell>& row : sheet.Rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += ',';
            appendCsvField(out, row[c]);
        }
        out += "\r\n";
    }
    return out;
}

QByteArray RatingXlsx(const RatingSheet& sheet) {
    // libxlsxwriter takes C file names; its own temporary files go into the same folder.
    QTemporaryDir dir;
    const QByteArray folder = dir.isValid() ? TextFile::CFolderName(dir.path()) : QByteArray();
    if (folder.isEmpty())
        throw EInOutError(5, QStringLiteral("Не удалось создать временную папку для книги Excel"));
    QByteArray tmpdir = folder;
    const QByteArray file = folder + "/sheet.xlsx";
    lxw_workbook_options options{};
    // Not in constant-memory mode: that mode writes text as inline strings, while the site's
    // own workbooks, and Excel's, keep it in the shared-string table.
    options.tmpdir = tmpdir.data();
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book)
        throw EInOutError(5, QStringLiteral("Не удалось начать книгу Excel"));
    lxw_worksheet* ws = workbook_add_worksheet(book, "Worksheet");
    lxw_format* bold = workbook_add_format(book);
    lxw_error err = ws && bold ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    if (err == LXW_NO_ERROR) {
        format_set_bold(bold);
        // The header stays in sight over a long list of teams.
        worksheet_freeze_panes(ws, 1, 0);
        err = sizeColumns(ws, sheet);
    }
    for (std::size_t r = 0; r < sheet.Rows.size() && err == LXW_NO_ERROR; ++r) {
        const std::vector<RatingCell>& row = sheet.Rows[r];
        lxw_format* format = r == 0 ? bold : nullptr;
        for (std::size_t c = 0; c < row.size() && err == LXW_NO_ERROR; ++c) {
            const RatingCell& cell = row[c];
            if (cell.Type == RatingCell::Number)
                err = worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), cell.Value, format);
            else if (cell.Type == RatingCell::Text)
                err = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c),
                                             cell.Str.toUtf8().constData(), format);
        }
    }
    const lxw_error closed = workbook_close(book);
    if (err == LXW_NO_ERROR)
        err = closed;
    if (err != LXW_NO_ERROR)
        throw EInOutError(5, QStringLiteral("Книга Excel не записана: %1")
                                 .arg(QString::fromUtf8(lxw_strerror(err))));
    QFile f(QString::fromLocal8Bit(file));
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(5, QStringLiteral("Книга Excel не записана"));
    return f.readAll();
}

bool IsXlsxName(const QString& path) {
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

bool IsCsvName(const QString& path) {
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

void CheckOutputPath(const QString& path, const QStringList& tours, const QString& templatePath) {
    for (const QString& tour : tours)
        if (TextFile::SameFile(tour, path))
            throw ESameFile();
    if (!templatePath.isEmpty() && TextFile::SameFile(templatePath, path))
        throw Exception(QStringLiteral("Выходной файл совпадает с файлом шаблона. "
                                       "Задайте другое имя выходного файла"));
}

void WriteRatingSheet(const RatingSheet& sheet, const QString& path, const QStringList& tours,
                      const QString& templatePath) {
    CheckOutputPath(path, tours, templatePath);
    TextFile::Replace(path, IsXlsxName(path) ? RatingXlsx(sheet) : RatingCsv(sheet));
}

int OpenDisputes(const RatingPlan& plan) {
    int open = 0;
    for (const RatingTour& tour : plan.Tours) {
        const TourJury::Marks jury = TourJury::Read(tour.Data.Extras);
        for (const TourJury::Dispute& d : jury.Disputes) {
            const bool took =
                d.Row >= 1 && std::size_t(d.Row) <= tour.Data.Teams.size() &&
                std::size_t(d.Question) < tour.Data.Teams[std::size_t(d.Row - 1)].Marks.size() &&
                tour.Data.Teams[std::size_t(d.Row - 1)].Marks[std::size_t(d.Question)];
            if (!took && openDispute(jury, d.Row, d.Question))
                ++open;
        }
    }
    return open;
}
