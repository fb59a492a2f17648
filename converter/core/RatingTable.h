// The question table for the rating site: the evening's tour files, matched to the site's
// template, as one sheet of cells written to XLSX or CSV. Free of any window.
#pragma once

#include "Exception.h"
#include "RatingTemplate.h"
#include "TourFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

struct RatingTour {
    QString Path;
    TourData Data;
};

// A tour file the viewer would not load; the message is the viewer's and names the file.
class ETourRefused : public Exception {
public:
    using Exception::Exception;
};

// Reads a tour file as Load does. Raises ETourRefused.
RatingTour ReadRatingTour(const QString& path);

struct RatingTeam {
    QString Name;           // as the first tour file that holds the team spells it
    QString Number;         // a whole number from the files (often the rating ID), else empty
    std::vector<int> Rows;  // per tour: the team's index in that tour, -1 where it did not play
    int Match = -1;         // its template row, -1 for none
    bool Ambiguous = false; // several template rows fit equally well
};

struct RatingPlan {
    std::vector<RatingTour> Tours; // in play order
    RatingTemplate Template;
    std::vector<RatingTeam> Teams; // in the order the files first name them
    // A disputed answer the jury has not ruled on: written as not taken (0), or left empty.
    bool OpenDisputesAsMisses = true;
};

// The shootouts a tour file keeps (its own keys "Shootout.N"): each the tied teams' TeamKeys in
// the order of their places.
std::vector<QStringList> TourShootouts(const TourData& tour);
// The disputed answers of the tours' files that the jury has not ruled on, one per team.
int OpenDisputes(const RatingPlan& plan);

// Teams of several tours are one team by TeamKey (the tournament file's own), and the operator's
// choices are kept by it.
// The name as template names are compared: TeamKey, and besides "ё"/"е", runs of blanks and
// enclosing quotes of any kind do not count.
QString MatchKey(const QString& name);
// The name as the loose match compares it: MatchKey's folding, with a city at the end ("Name /
// City", "Name (City)") left out and every sign that is neither a letter nor a digit taken for a
// blank. The city, folded the same way, goes to `city` when given.
QString LooseMatchKey(const QString& name, QString* city = nullptr);

// Gathers the teams of the tours (one team per name as the tournament file compares names) and
// matches each to the template by name. Where rows share a name, the city written after the
// name ("Name (City)", "Name, City") or the team's number equal to a row's ID decides; a row
// goes to one team only. Teams the names do not match are then matched by LooseMatchKey, where
// the cities, when both sides name one, agree; a row two such teams would take goes to neither.
RatingPlan PlanRating(std::vector<RatingTour> tours, RatingTemplate tmpl);

// For each of `teams` (indexes into plan.Teams), at most `most` template rows whose name or city
// shares words (or a word's first three letters) with the team's name, the likeliest first, and
// of rows as likely, those no other team is matched to first. Words found in many rows are no
// hint and count for nothing.
std::vector<std::vector<int>> LikelyRows(const RatingPlan& plan, const std::vector<int>& teams,
                                         int most);

enum class RatingLayout { AllQuestions, ByTours };

struct RatingCell {
    enum Kind { Empty, Number, Text } Type = Empty;
    double Value = 0;
    QString Str;
};

// A spreadsheet cell holds no more characters than this; longer texts are cut to it.
constexpr qsizetype RatingCellMaxChars = 32767;
// The widest column of the workbook, in characters: a wider one would push the others off the
// screen. The cell keeps its whole text.
constexpr int RatingColumnMaxWidth = 60;

struct RatingSheet {
    std::vector<std::vector<RatingCell>> Rows; // the header row first
    int Teams = 0;
    int Questions = 0;
    QStringList Cut; // "team: column" for each text cut to RatingCellMaxChars
};

// What the box after writing lists.
struct RatingReport {
    QStringList Unmatched; // teams written without a template row, so without an ID (only with
                           // a template)
    QStringList Unplayed;  // template teams that played no tour
    QStringList Absent;    // "team: tours" for teams missing from some tours
};

// The sheet for the plan as it stands: a team without a template row has the files' number as its
// ID when there is no template, and no ID when the template lacks it. Raises Exception when two
// teams share a template row.
RatingSheet BuildRatingSheet(const RatingPlan& plan, RatingLayout layout);
RatingReport ReportRating(const RatingPlan& plan);

// The bytes of the sheet as a CSV (UTF-8 with a byte-order mark, CR LF; texts as CsvText writes
// them) or an XLSX workbook with one sheet "Worksheet", every text a string cell, the header row
// bold and frozen, each column as wide as its longest cell (up to RatingColumnMaxWidth). RatingXlsx
// raises EInOutError when the workbook cannot be made.
QByteArray RatingCsv(const RatingSheet& sheet);
QByteArray RatingXlsx(const RatingSheet& sheet);

// Refuses an output file that is one of the tour files (ESameFile) or the template (Exception).
void CheckOutputPath(const QString& path, const QStringList& tours, const QString& templatePath);

// The sheet into `path`, XLSX or CSV by its extension, replaced whole or not at all. Raises
// ESameFile when the path is one of the tour files, Exception when it is the template,
// EInOutError when it cannot be written.
void WriteRatingSheet(const RatingSheet& sheet, const QString& path, const QStringList& tours,
                      const QString& templatePath);

// True when the name ends in ".xlsx" / ".csv" (any letter case).
bool IsXlsxName(const QString& path);
bool IsCsvName(const QString& path);
