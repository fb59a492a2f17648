// The grid's edit rules without a window: where a paste or a fill puts its values, what it
// leaves out, what it refuses, the texts that say so, and what a cell may hold as typed.
#pragma once

#include <QString>
#include <QStringView>
#include <climits>
#include <functional>
#include <vector>

// One cell an edit changes, with its text before and after.
struct CellChange {
    int col;
    int row;
    QString before;
    QString after;
};

namespace CellEdits {

// The grid an edit lands in. Its cells are read and written by column and row; `cols` and
// `rows` count the fixed ones too. `writable` is asked only within those bounds.
struct Grid {
    int cols = 0;
    int rows = 0;
    // The longest text a cell holds; longer values are cut to it.
    int maxLength = 0;
    std::function<bool(int col, int row)> writable;
    std::function<QString(int col, int row)> text;
    // The columns of answer marks, where a paste of "0" and "-" may be meant as misses; none
    // when unset.
    std::function<bool(int col)> question = {};
};

// How a paste takes "0" and "-" in the question columns: as the texts they are, which count as
// answers like any text, or as misses, which leave the cells empty.
enum class Misses { AsTyped, Empty };

// Cells from left to right and top to bottom, all inclusive.
struct Area {
    int left;
    int top;
    int right;
    int bottom;
};

// What an edit does, worked out before anything changes.
struct Plan {
    // Cells whose text changes, row by row, left to right.
    std::vector<CellChange> changes;
    // The cells a block of text was laid into, changed or not (right < 0: none, as after a
    // fill, which keeps the selection).
    int left = INT_MAX;
    int top = INT_MAX;
    int right = -1;
    int bottom = -1;
    // Lines and columns of the text that found no cell, and values cut to `cutTo` characters.
    int linesLeftOut = 0;
    int columnsLeftOut = 0;
    int cut = 0;
    int cutTo = 0;
    // A refused edit changes nothing: the text's line (from 1) holding the first character the
    // code page cannot hold, and that character (whole, where it takes two UTF-16 units).
    qsizetype refusedLine = 0;
    QString refusedCharacter;
    // Every value it lays into a question column is "0", "1", "-", "+" or nothing, and at least
    // one is "0" or "-": a checker's column of marks, whose zeros are likely misses. Then the
    // plan made with Misses::Empty is the other reading of the same text.
    bool missMarks = false;

    bool Refused() const { return refusedLine > 0; }
};

// Lays tab- and line-separated text out from the cell (col, row) onward, in one pass over it:
// lines end with CR LF, LF or CR, and a final line break adds no row; values go only into
// writable cells, each cut to the grid's maxLength; fields past the last column and lines past
// the last row are only counted. One value (no tab, no line break but a final one) onto a
// selection of more than one cell fills the selection instead (FillPlan). A value the code page
// cannot hold, among those that would land, refuses the whole paste.
// With Misses::Empty, "0" and "-" (blanks around allowed) that land in a question column leave
// the cell empty instead.
Plan PastePlan(QStringView text, int col, int row, const std::vector<Area>& selection,
               const Grid& grid, Misses misses = Misses::AsTyped);
// Puts `value`, cut to the grid's maxLength, into every writable cell of the selection; refused
// when what would go in holds a character the code page cannot hold. `misses` as for a paste.
Plan FillPlan(QStringView value, const std::vector<Area>& selection, const Grid& grid,
              Misses misses = Misses::AsTyped);

// A mark that reads as a miss but, being text, counts as an answer: "0" or "-", blanks around
// allowed.
bool LooksLikeMiss(QStringView mark);
// What such a mark says when pointed at.
QString LooksLikeMissTip();

// The text without one final line break (CR LF, LF or CR), which ends the last row.
QStringView WithoutFinalBreak(QStringView text);
// True when the text is more than one value: a tab or a line break before its final break.
bool IsBlock(QStringView text);
// More than one cell selected.
bool SeveralCells(const std::vector<Area>& selection);
// The first character the code page cannot hold, whole where it takes two UTF-16 units; empty
// when there is none.
QString FirstForeign(QStringView text);

// A cell's text as typed: one line (no tab, CR or LF) that the code page can hold.
bool IsCellText(QStringView text);

// A message the window shows: empty text when there is nothing to say.
struct Note {
    QString text;
    QString caption;

    bool IsEmpty() const { return text.isEmpty(); }
};

// The one message after a paste or a fill: its refusal, else what it left out or cut, else none.
Note NoteOn(const Plan& plan);
// A paste refused for a character in the given line of its text.
Note RefusedNote(qsizetype line, const QString& character);
// What a paste left out: lines, columns, and values cut to `cutTo` characters; none when all
// three are 0.
Note LeftOutNote(int lines, int columns, int cut, int cutTo);
// A typed character the code page cannot hold.
Note ForeignTypedNote(QStringView typed);
// The question before a paste whose plan has missMarks: Yes takes its "0" and "-" as misses.
Note MissMarksQuestion();

} // namespace CellEdits
