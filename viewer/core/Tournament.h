// The tournament the viewer holds: its headings, its counts and columns, the teams' cells and
// the scoring over them. Files are read into it and written from it, and windows show it; it
// needs no window itself.
#pragma once

#include "ProKernel.h"
#include "TourFormat.h"

#include <QObject>
#include <QString>
#include <memory>

class ScoreSheet;
class StringGridModel;

class Tournament : public QObject {
    Q_OBJECT
public:
    // The teams' cells live in `cells`, which a grid may show as its model.
    explicit Tournament(StringGridModel& cells, QObject* parent = nullptr);
    ~Tournament() override;

    StringGridModel& Cells() const { return cells_; }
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
    void PutTeam(int row, const TourTeam& team);

    StringGridModel& cells_;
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
