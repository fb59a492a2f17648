// The tournament the viewer holds: its headings, its counts and columns, the teams' cells and
// the scoring over them. Files are read into it and written from it, and windows show it; it
// needs no window itself.
#pragma once

#include "ProKernel.h"
#include "Ranking.h"
#include "TourFormat.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class ScoreSheet;
class StringGridModel;

// A team as the document holds it: the texts of its row as typed or counted, and the numbers
// the scoring goes by.
struct TeamRecord {
    QString Place;
    QString Number;
    QString Name;
    std::vector<QString> Marks; // one per question; any text counts as an answer
    QString InTour;             // the sums as the table shows them
    QString Total;
    QString Rating;
    qint32 CarriedTotal = 0; // brought into this tour
    TeamKeys Sums;           // the in-tour count, rating and total as numbers
};

class Tournament : public QObject {
    Q_OBJECT
public:
    explicit Tournament(QObject* parent = nullptr);
    ~Tournament() override;

    // The table's cells, row 0 the header and column 0 the places: what a grid shows as its
    // model, so that typing, paste, Delete, undo and redo change the document itself. A grid
    // that shows them must go before the document does.
    StringGridModel& Cells() const { return *cells_; }
    int TeamCount() const { return kernel_.TeamCount; }
    // Team row `row`, from 1.
    TeamRecord Team(int row) const;
    TProKernel& Kernel() { return kernel_; }
    const TProKernel& Kernel() const { return kernel_; }
    ScoreSheet& Sheet() const { return *sheet_; }

    // The tournament name, the extra information line and the link line.
    const QString& Name() const { return name_; }
    const QString& Complementary() const { return complementary_; }
    const QString& Link() const { return link_; }
    void SetHeadings(const QString& name, const QString& complementary, const QString& link);

    // The whole layout for the kernel's counts (ScoreSheet::SetUp), announced by LaidOut.
    void LayOut();

    // A file read whole (Load, Restore): headings, counts, every team with its number, name,
    // sums as stored and an "X" for each answered question, and the totals each team carried
    // into that tour, so that counting again gives the stored totals back.
    void TakeWholeTour(const TourData& tour);
    // A file read as the start of the next tour (Continue): headings and team count from the
    // file; each team's number, name and total, no marks, in-tour count and rating "0", and
    // the stored total carried into the new tour. The question count stays.
    void TakeNextTour(const TourData& tour);
    // Everything a tournament file stores of it.
    TourData ToTourData() const;

signals:
    void HeadingsChanged();
    // The table was laid out afresh for new counts: views fit their fonts and columns to it.
    void LaidOut();

private:
    std::unique_ptr<StringGridModel> cells_;
    TProKernel kernel_;
    std::unique_ptr<ScoreSheet> sheet_;
    QString name_;
    QString complementary_;
    QString link_;
};

// The recovery file keeps every row apart, also rows that the format would merge into one
// section: a row without a name, one whose name repeats an earlier row's, one named like a
// section of the format. Such a row is written under its name with "\1<row>\1" in front,
// which RowsFromRecovery takes off again.
void RowsForRecovery(TourData& tour);
void RowsFromRecovery(TourData& tour);
