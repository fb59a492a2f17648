// One text cell of a CSV file, written so that a spreadsheet shows it as the text it is: the rule
// every CSV the programs write follows.
#pragma once

#include <QByteArray>
#include <QStringView>

namespace CsvText {

// True when a spreadsheet would take the text for a formula: it begins with "=", "+", "-", "@",
// a tab or a carriage return.
bool LooksLikeFormula(QStringView text);

// Appends `text` as one field, UTF-8. A text that looks like a formula gets a leading apostrophe
// and is quoted ("'=1+2"), as spreadsheets take an apostrophe for "this is text"; a field with a
// comma, quote, CR or LF is quoted, quotes doubled. Control characters other than tab, CR and LF
// are written as U+FFFD, never raw.
void AppendField(QByteArray& out, QStringView text);

} // namespace CsvText
