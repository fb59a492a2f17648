// The keys of the string grid as a score keeper uses them: typing edits, Enter moves down,
// Delete clears, undo and redo, copy and paste.
#pragma once

#include "CellEdits.h"
#include "HistoryStep.h"
#include "IniScan.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QKeyEvent;
class QLineEdit;
class QUndoStack;
class StringGridModel;
class TStringGrid;

// Commits the cell editor open in `grid`, if any, and closes it, so that a command that reads
// or replaces the cells sees what was typed and no stale editor survives it.
void CommitOpenEditor(TStringGrid* grid);

// Cell text for the clipboard: the rows of `cells` as lines, their cells separated by tabs.
QString TabSeparated(const std::vector<std::vector<QString>>& cells);

// Attached to a grid: handles its keys and those of its cell editors, and keeps the undo history
// of what the operator changed. Delete, Backspace and paste touch only the team rows (1 on) and
// the columns `kept` accepts; the program's own whole-table changes start a new history.
class GridEditing : public QObject {
    Q_OBJECT
public:
    // `history`: where the steps go, kept by the owner of the cells (the document).
    GridEditing(TStringGrid* grid, std::function<bool(int col)> kept, QUndoStack* history);

    QUndoStack* History() const { return history_; }

    void Undo();
    void Redo();
    // Empties the selected cells (the current cell without a selection). One undo step.
    void ClearSelection();
    // Puts the selected cells on the clipboard as tab-separated lines.
    void CopySelection();
    // Lays tab- and line-separated text out from the current cell onward (lines end with CR LF,
    // LF or CR; a final line break adds no row), clipped to the team rows and kept columns, each
    // value cut to MaxCellLength; a note then says what was left out or cut. One value onto a
    // selection of several cells fills them all. Text the code page cannot hold refuses the
    // whole paste with a message. Marks of 1 and 0 (or + and -) in the grid's question columns
    // ask first whether their "0" and "-" are misses, which then leave the cells empty. One undo
    // step. Returns false when refused.
    bool Paste(const QString& text);
    // Puts `value` (cut to MaxCellLength) into every kept cell of the selection. One undo step.
    bool Fill(const QString& value);

    // A cell holds what a tournament file can store.
    static constexpr int MaxCellLength = IniScan::MaxValueLength;
    // The history keeps the latest steps, as many as fit both bounds.
    static constexpr int MaxSteps = History::MaxSteps;
    static constexpr qint64 MaxHistoryBytes = History::MaxBytes;
    // Moves the current cell to the next team row, same column.
    void MoveDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Change = CellChange;
    class Step;

    bool Navigate(QKeyEvent* key);
    bool GridKey(QKeyEvent* key);
    bool EditorKey(QLineEdit* editor, QKeyEvent* key);
    bool RefusedCharacter(QKeyEvent* key);
    CellEdits::Grid PlanningGrid() const;
    std::vector<CellEdits::Area> SelectedAreas() const;
    bool CarryOut(CellEdits::Plan plan);
    void NoteOverEditor(const CellEdits::Note& note);
    void WatchEditor(QObject* child);
    void Record(std::vector<Change> changes);
    void Apply(const std::vector<Change>& changes, bool forward);
    void Forget();
    void EnsureCurrentCell();
    bool Writable(int col, int row) const;

    TStringGrid* grid_;
    // Kept from the start: the filter still sees the viewport's events while the grid is being
    // destroyed, when the grid can no longer be asked for it.
    QWidget* viewport_;
    StringGridModel* cells_;
    std::function<bool(int)> kept_;
    QUndoStack* history_;
    bool applying_ = false;
    bool keepEditor_ = false;
};
