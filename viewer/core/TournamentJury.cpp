// The document's jury: disputed cells, rulings on each wording, removed questions.
#include "Tournament.h"

#include "Exception.h"
#include "Jury.h"
#include "ScoreSheet.h"
#include "Standings.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUndoStack>

// Rows count from 1 and questions from 0. The text is cleaned before it is compared, so an edit
// that differs only in what the cleaning drops, such as outer spaces, changes nothing and records
// no step.
void Tournament::SetDispute(int row, int q, const QString& text) {
    const QString clean = TourJury::CleanText(text).trimmed();
    if (row < 1 || row > TeamCount() || q < 0 || q >= kernel_.QuestionCount ||
        Team(row).Dispute(q) == clean)
        return;
    Recorded([&] { cells_->SetDispute(row, q, clean); });
    // Comes after the cells have changed, since it counts the open disputes from them.
    FollowOpenDisputes();
}

// Brings the published count of open disputes up to date without recounting the standings. While
// Serial is 0, or when the count is the same, nothing is sent. Serial rises before the signal, so
// a receiver already sees the new number.
void Tournament::FollowOpenDisputes() {
    const int open = OpenDisputes(*cells_);
    if (published_->Serial == 0 || published_->OpenDisputes == open)
        return;
    published_->OpenDisputes = open;
    ++published_->Serial;
    emit StandingsPublished();
}

Outcome Tournament::Rule(int q, const QString& key, TourJury::Verdict verdict) {
    return ChangeAndCount([&] { RuleCells(q, key, verdict); });
}

void Tournament::SetRemovedCells(int q, bool removed) {
    cells_->SetRemoved(q, removed);
}

// Stores the verdict and marks the rows, but neither records nor counts by itself: Rule wraps it
// in ChangeAndCount.
void Tournament::RuleCells(int q, const QString& key, TourJury::Verdict verdict) {
    TourJury::Ruling ruling{q, key, verdict, {}};
    // The ruling is stored as a whole, so the jury's comment must be carried over or a new verdict
    // would erase it.
    if (const TourJury::Ruling* was = cells_->Ruling(q, key))
        ruling.Comment = was->Comment;
    cells_->SetRuling(ruling);
    // Reopening touches no marks: cells set to "1" by an earlier acceptance stay until the next
    // verdict or edit.
    if (verdict == TourJury::Verdict::Open)
        return;
    const QString mark = verdict == TourJury::Verdict::Accepted ? QStringLiteral("1") : QString();
    const int col = ScoreSheet::FirstQuestionCol + q;
    for (int r = 1; r <= TeamCount(); ++r) {
        const QString& text = Team(r).Dispute(q);
        // Rows are matched by key and not by exact text, so each wording that gives this key gets
        // the same mark. A row without a dispute is left alone.
        if (!text.isEmpty() && TourJury::Key(text) == key)
            cells_->SetCell(col, r, mark);
    }
}

// Changes the comment alone and keeps an existing decision; without one the ruling starts as Open.
// An empty comment makes no new ruling, but does clear the comment of an existing one. No marks
// change, so nothing is recounted.
void Tournament::SetJuryComment(int q, const QString& key, const QString& comment) {
    TourJury::Ruling ruling{q, key, TourJury::Verdict::Open, TourJury::CleanText(comment)};
    if (const TourJury::Ruling* was = cells_->Ruling(q, key)) {
        if (was->Comment == ruling.Comment)
            return;
        ruling.Decision = was->Decision;
    } else if (ruling.Comment.isEmpty()) {
        return;
    }
    Recorded([&] { cells_->SetRuling(ruling); });
}

Outcome Tournament::RemoveQuestion(int q, bool removed) {
    if (q < 0 || q >= kernel_.QuestionCount || cells_->Removed(q) == removed)
        return {};
    return ChangeAndCount([&] { SetRemovedCells(q, removed); });
}

namespace {

// Answers yes for an incomplete file, so that this question does not interrupt the loading of a
// chain the operator has already agreed to rewrite.
struct Silent : TournamentQuestions {
    bool ReadIncompleteFile(const QString&) override { return true; }
};

QString fileList(const std::vector<QString>& paths) {
    QStringList lines;
    for (const QString& p : paths)
        lines << QDir::toNativeSeparators(p);
    return lines.join(u'\n');
}

} // namespace

// Walks back from this tour's source, each file naming the one before it, then reverses the list:
// files found as 3, 2, 1 are returned as 1, 2, 3. A file that cannot be read ends the walk
// quietly, and the later tours already found are still returned.
std::vector<QString> Tournament::EarlierTours() const {
    std::vector<QString> chain;
    QSet<QString> seen;
    for (QString path = source_; !path.isEmpty();) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // The canonical path is empty for a file that does not exist, and exposes a loop even when
        // the same file is spelled in two ways.
        if (canonical.isEmpty() || seen.contains(canonical) || chain.size() >= 100)
            break;
        seen.insert(canonical);
        TourData tour;
        try {
            if (TourFormat::Read(TextFile::ReadAll(path, TourFormat::MaxFileBytes),
                                 TourFormat::ReadPart::Whole, tour) != TourFormat::ReadStatus::Read)
                break;
        } catch (const Exception&) {
            break;
        }
        chain.push_back(path);
        path = TourJury::Read(tour.Extras).Source;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

Outcome Tournament::ChangeEarlierTour(const QString& path,
                                      const std::function<void(Tournament&)>& change,
                                      TournamentQuestions& ask) {
    const std::vector<QString> chain = EarlierTours();
    // The path must be spelled as EarlierTours returns it; this is a plain comparison of strings.
    const auto first = std::find(chain.begin(), chain.end(), path);
    if (first == chain.end())
        return Outcome::Refused(QStringLiteral("Файл тура не найден в цепочке туров: %1")
                                    .arg(QDir::toNativeSeparators(path)),
                                QStringLiteral("Решение жюри не записано"));
    // Totals flow only forward, so files before the changed one stay out: for tours 1, 2, 3 and a
    // change in 2, files 2 and 3 are rewritten.
    const std::vector<QString> files(first, chain.end());
    if (!ask.RewriteFiles(QStringLiteral("Решение изменит файлы туров (суммы и перенесённые итоги):"
                                         "\n%1\nи таблицу на экране. Записать?")
                              .arg(fileList(files))))
        return Outcome::Declined();
    // Every file made in memory first: a refusal writes nothing.
    std::vector<QByteArray> bytes;
    QHash<QString, qint64> totals; // by team name, as the tour before leaves them
    Silent silent;
    for (std::size_t i = 0; i < files.size(); ++i) {
        Tournament tour;
        tour.SetRanking(ranked_, onPoints_, byTotal_);
        if (Outcome read = tour.Load(files[i], silent); !read.Done())
            return read;
        tour.Recorded([&] {
            if (i == 0) {
                change(tour);
            } else {
                for (int r = 1; r <= tour.TeamCount(); ++r) {
                    // A team the previous file does not have keeps the carried total it was loaded
                    // with.
                    const auto t = totals.constFind(TeamKey(tour.Team(r).Name));
                    if (t != totals.constEnd())
                        tour.kernel_.CarriedTotals[std::size_t(r - 1)] = qint32(*t);
                }
            }
            // Must precede the reading of the sums below, which go on to the next file.
            tour.CountInside();
        });
        // Only the file just counted feeds the next one; totals of older files must not linger.
        totals.clear();
        for (int r = 1; r <= tour.TeamCount(); ++r)
            totals.insert(TeamKey(tour.Team(r).Name), tour.Team(r).Sums().Total);
        bytes.push_back(tour.FileBytes());
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        try {
            TextFile::Replace(files[i], bytes[i]);
        } catch (const Exception& e) {
            // With three files and a failure at i = 1, one file is listed as changed and two as
            // not.
            const std::vector<QString> done(files.begin(), files.begin() + qsizetype(i));
            const std::vector<QString> left(files.begin() + qsizetype(i), files.end());
            return Outcome::Refused(
                QStringLiteral("Файл %1 не записан: %2\n\nУже изменены:\n%3\n\nНе изменены:\n%4"
                               "\n\nТаблица на экране не изменена. Примите то же решение ещё "
                               "раз, когда запись станет возможна: оно исправит все файлы.")
                    .arg(QDir::toNativeSeparators(files[i]), e.message(),
                         done.empty() ? QStringLiteral("нет") : fileList(done), fileList(left)),
                QStringLiteral("Решение жюри записано не полностью"));
        }
    }
    // The table on screen takes the totals the last file now leaves.
    const Outcome refused = CountRefusal();
    // The carried totals are taken even when counting is refused, to agree with the files already
    // written; the refusal is returned further down, before the autosave.
    Recorded([&] {
        for (int r = 1; r <= TeamCount(); ++r) {
            const auto t = totals.constFind(TeamKey(Team(r).Name));
            if (t != totals.constEnd())
                kernel_.CarriedTotals[std::size_t(r - 1)] = qint32(*t);
        }
        if (refused.Done())
            CountInside();
    });
    // The files cannot be undone with the table: a step before this one would bring back
    // totals that the files no longer carry.
    history_->clear();
    if (!refused.Done())
        return refused;
    Write(AutosavePath());
    MarkCovered(false);
    return {};
}
