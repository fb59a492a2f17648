// The teams of a tournament as typed records, and the results table as views see it: the
// header row, the place column, then for each team its number, name, marks and sums.
#pragma once

#include "Ranking.h"
#include "TourFormat.h"
#include "TourJury.h"

#include "StringGridModel.h"

#include <QList>
#include <QMap>
#include <QString>
#include <array>
#include <vector>

// A team as the document holds it.
class TeamRecord {
public:
    QString Number;
    QString Name;

    // The sums as the table shows them (any text may be typed there), and as numbers: a text
    // that is no whole number counts as 0.
    const QString& InTour() const { return inTour_; }
    const QString& Total() const { return total_; }
    const QString& Rating() const { return rating_; }
    const TeamKeys& Sums() const { return sums_; }

    // The mark of question q (from 0): any text counts as an answer. A team read from a file
    // knows only which questions it took, shown as "X", until a mark is typed.
    const QString& Mark(int q) const;
    bool Took(int q) const {
        return q >= 0 && q < MaxMarks && (took_[std::size_t(q) / 64] >> (q % 64)) & 1;
    }
    void SetMark(int q, const QString& text);
    // Marks from a file: taken or not; `took` sets marks 0 ... its size - 1 (at most MaxMarks)
    // and clears the rest.
    void SetTaken(int q, bool took);
    void SetTaken(const TourMarks& took);
    void ClearMarks();
    bool TookAny() const;
    // Some mark was typed as a text of its own, not read from a file.
    bool HasMarkTexts() const { return !texts_.isEmpty(); }

    static constexpr int MaxMarks = TourFormat::MaxQuestions;
    using MarkBits = TourMarks::Words;
    const MarkBits& Taken() const { return took_; }

    // Disputed answers by question (from 0): the team's answer as the jury is to judge it. The
    // mark stays as it is; a disputed answer counts only once accepted.
    const QString& Dispute(int q) const;
    void SetDispute(int q, const QString& text); // empty: no dispute
    const QMap<int, QString>& Disputes() const { return disputes_; }

    // A sum's text, kept with its number.
    void SetInTour(const QString& text);
    void SetTotal(const QString& text);
    void SetRating(const QString& text);

private:
    void SetBit(int q, bool on);
    QString inTour_, total_, rating_;
    TeamKeys sums_;
    MarkBits took_{};
    QList<QString> texts_; // empty while every mark is "X" or nothing
    QMap<int, QString> disputes_;
};

class TeamTable : public StringGridModel {
    Q_OBJECT
public:
    // The fixed columns; the question columns follow, then the in-tour, total and rating
    // columns: the last three.
    static constexpr int PlaceCol = 0;
    static constexpr int NumberCol = 1;
    static constexpr int NameCol = 2;
    static constexpr int FirstQuestionCol = 3;
    static constexpr int SumCols = 3;

    explicit TeamTable(QObject* parent = nullptr);

    int Questions() const { return questions_; }
    int Teams() const { return static_cast<int>(teams_.size()); }
    // Team row `row`, from 1; a row past the end reads as an empty team.
    const TeamRecord& Team(int row) const;

    // Room for `teams` rows and `questions` questions: the teams kept keep their records (marks
    // past the new count are dropped from view), and added ones are empty.
    void Shape(int teams, int questions);
    // Rows first..last written whole in place by `write(row, team)`: one change of those rows.
    template <class Write> void RewriteTeams(int first, int last, Write write) {
        first = std::max(first, 1);
        last = std::min(last, Teams());
        if (first > last)
            return;
        for (int r = first; r <= last; ++r)
            write(r, teams_[std::size_t(r - 1)]);
        RowsRewritten(first, last);
    }
    // The team rows in a new order: row first + i takes the team of row order[i]. The place
    // column stays; indexes that views hold on the teams' cells move with them.
    void ArrangeTeams(const std::vector<int>& order);

    // How many of `teams` teams took each question at the last count, which the question
    // headers' tooltips tell (their texts made when one is shown); none: no tooltips.
    void SetTakes(std::vector<int> takes, int teams);

    // Questions (from 0) taken out of the count: their marks stay.
    bool Removed(int q) const {
        return q >= 0 && q < TeamRecord::MaxMarks &&
               (removed_[std::size_t(q) / 64] >> (q % 64)) & 1;
    }
    void SetRemoved(int q, bool removed);
    bool AnyRemoved() const;
    // The jury's rulings, one per question and wording that has one.
    const std::vector<TourJury::Ruling>& Rulings() const { return rulings_; }
    const TourJury::Ruling* Ruling(int q, const QString& key) const;
    void SetRuling(const TourJury::Ruling& ruling);
    // The disputed cell of team row `row`, question `q`; an empty text removes it.
    void SetDispute(int row, int q, const QString& text);
    // The jury's marks as a whole: removed questions and rulings.
    void SetJury(const TeamRecord::MarkBits& removed, std::vector<TourJury::Ruling> rulings);

    // A disputed cell is marked, a removed question's header struck out.
    CellLook Look(int col, int row) const override;

    // Everything the table holds, as a history step keeps it: texts shared, not copied.
    struct Contents {
        int Cols = 0, Rows = 0;
        std::vector<QString> Head;   // row 0
        std::vector<QString> Places; // column 0, by row
        std::vector<TeamRecord> Teams;
        std::vector<QString> Tips;
        std::vector<int> Takes;
        int TakesOf = 0;
        TeamRecord::MarkBits Removed{};
        std::vector<TourJury::Ruling> Rulings;
    };
    Contents Take() const;
    void Put(const Contents& contents);

protected:
    const QString& Text(int col, int row) const override;
    bool Store(int col, int row, const QString& text) override;
    QString HeaderTip(int col) const override;
    QString CellTip(int col, int row) const override;

private:
    void Resize(int cols, int rows);

    std::vector<int> takes_;
    int takesOf_ = 0;
    int questions_ = 0;
    std::vector<QString> head_;
    std::vector<QString> places_;
    std::vector<TeamRecord> teams_;
    TeamRecord::MarkBits removed_{};
    std::vector<TourJury::Ruling> rulings_;
};
