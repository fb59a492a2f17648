// The rating site's question-table template: its registered teams, read from the XLSX or CSV
// file the site gives for a tournament.
#pragma once

#include "Exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

struct RatingRow {
    QString Id;
    QString Name;
    QString City;
};

struct RatingTemplate {
    std::vector<RatingRow> Rows; // in the template's order, each team once
};

// A template that cannot be read; the message says why, in the user's words.
class ETemplate : public Exception {
public:
    using Exception::Exception;
};

namespace RatingTemplateLimits {
// Refused above these: a template of a few hundred teams is some kilobytes, so these only stop
// files built to exhaust memory (a zip that inflates without end, millions of strings).
constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;
constexpr qint64 MaxInflatedBytes = 64 * 1024 * 1024;
constexpr qsizetype MaxStrings = 1'000'000;
constexpr qsizetype MaxRows = 100'000;
// A workbook nests its elements some ten deep; deeper nesting only serves to exhaust the stack.
constexpr int MaxDepth = 100;
// The spreadsheet's own width, for CSV too.
constexpr int MaxColumns = 16384;
// Cells that ReadXlsxCells lays out, counting the empty ones left of a filled cell.
constexpr qsizetype MaxCells = 1'000'000;
} // namespace RatingTemplateLimits

// The rows under the header row that names the ID column ("Team ID" or "Номер команды") and
// "Название"; "Город" is optional. Rows without an ID and a name are left out, as are repeats of
// a team (the per-tour layout lists each team once a tour). Raise ETemplate.
RatingTemplate ReadXlsxTemplate(QByteArrayView bytes);
// UTF-8 (with or without a byte-order mark, else Windows-1251) or UTF-16 (with a byte-order mark,
// or told by its zero bytes), comma-, semicolon- or tab-separated, quoted as spreadsheets quote;
// blank lines before the header are skipped.
RatingTemplate ReadCsvTemplate(QByteArrayView bytes);
// By the file's extension (".xlsx" or else CSV). Raises ETemplate, also for a file that cannot
// be read.
RatingTemplate ReadRatingTemplate(const QString& path);

// The cells of the first worksheet named `sheet` (or of the first worksheet when none is), row by
// row, each row as wide as its last cell; for the tests, which read back the workbooks written.
// Raises ETemplate, also past MaxCells.
std::vector<std::vector<QString>> ReadXlsxCells(QByteArrayView bytes,
                                                const QString& sheet = QStringLiteral("Worksheet"));
