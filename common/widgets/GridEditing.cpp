// Keys, undo history and clipboard of the string grid.
#include "GridEditing.h"

#include "Application.h"
#include "CodePage.h"
#include "StringGridModel.h"
#include "Widgets.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUndoStack>

#include <algorithm>
#include <climits>

void CommitOpenEditor(TStringGrid* grid) {
    QAbstractItemView* view = grid;
    if (!view)
        return;
    const QModelIndex at = view->currentIndex();
    QWidget* editor = view->indexWidget(at);
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(at);
    if (!editor || !delegate)
        return;
    // The delegate's own signals, as Enter gives them, so the view commits and closes the
    // editor in its usual way.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QString TabSeparated(const std::vector<std::vector<QString>>& cells) {
    QStringList lines;
    for (const auto& row : cells)
        lines << QStringList(row.begin(), row.end()).join(u'\t');
    return lines.join(u'\n');
}

namespace {

const char* const WatchedEditor = "gridEditingWatched";

} // namespace

// One undo step: the cells it changed, with their texts before and after.
class GridEditing::Step : public HistoryStep {
public:
    Step(GridEditing* owner, std::vector<Change> changes, bool applied = false)
        : owner_(owner), changes_(std::move(changes)), applied_(applied) {
        for (const Change& c : changes_)
            bytes_ += qint64(sizeof(Change)) + 2 * (c.before.size() + c.after.size());
    }
    qint64 Bytes() const override { return bytes_; }
    HistoryStep* Renewed() override { return new Step(owner_, std::move(changes_), true); }
    void redo() override {
        if (!applied_)
            owner_->Apply(changes_, true);
        applied_ = false;
        // The first run records what the operator just did; the view already shows it.
        if (!first_)
            ShowChanged();
        first_ = false;
    }
    void undo() override {
        owner_->Apply(changes_, false);
        ShowChanged();
    }

private:
    // Selects what changed, so that an undo or redo far from the current cell is seen.
    void ShowChanged() {
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
        for (const Change& c : changes_) {
            left = std::min(left, c.col);
            right = std::max(right, c.col);
            top = std::min(top, c.row);
            bottom = std::max(bottom, c.row);
        }
        if (right < 0)
            return;
        QAbstractItemView* grid = owner_->grid_;
        const QAbstractItemModel* m = grid->model();
        grid->selectionModel()->setCurrentIndex(m->index(top, left),
                                                QItemSelectionModel::ClearAndSelect);
        grid->selectionModel()->select(QItemSelection(m->index(top, left), m->index(bottom, right)),
                                       QItemSelectionModel::ClearAndSelect);
    }

    GridEditing* owner_;
    std::vector<Change> changes_;
    qint64 bytes_ = 0;
    bool first_ = true;
    bool applied_;
};

GridEditing::GridEditing(TStringGrid* grid, std::function<bool(int col)> kept, QUndoStack* history)
    : QObject(grid), grid_(grid), viewport_(grid->viewport()), cells_(grid->Cells()),
      kept_(std::move(kept)), history_(history) {
    grid_->installEventFilter(this);
    viewport_->installEventFilter(this);
    connect(cells_, &StringGridModel::CellEdited, this,
            [this](int col, int row, const QString& before, const QString& after) {
                if (!applying_)
                    Record({{col, row, before, after}});
            });
    // What the program itself does to the table outside its history (the layout at start, a
    // test's direct change) cannot be undone, and the cells the history names may no longer
    // hold the same team. The document's own whole-table steps are recorded, and keep it.
    connect(cells_, &StringGridModel::TableRewritten, this, [this] {
        Forget();
        EnsureCurrentCell();
    });
    // Rows re-ordered under the cursor: it went along with its row, and the view goes with it.
    connect(cells_, &QAbstractItemModel::layoutChanged, this, [this] {
        Forget();
        if (grid_->currentIndex().isValid())
            grid_->scrollTo(grid_->currentIndex());
    });
    connect(cells_, &QAbstractItemModel::modelReset, this, &GridEditing::Forget);
    connect(cells_, &QAbstractItemModel::rowsRemoved, this, &GridEditing::Forget);
    connect(cells_, &QAbstractItemModel::rowsInserted, this, &GridEditing::Forget);
    connect(cells_, &QAbstractItemModel::columnsRemoved, this, &GridEditing::Forget);
    connect(cells_, &QAbstractItemModel::columnsInserted, this, &GridEditing::Forget);
    EnsureCurrentCell();
}

void GridEditing::Forget() {
    if (!applying_ && !cells_->Recording())
        history_->clear();
}

// A fresh table starts with the first team's number current, so typing goes into a cell.
void GridEditing::EnsureCurrentCell() {
    if (grid_->currentIndex().isValid() || cells_->RowCount() < 2 || cells_->ColCount() < 2)
        return;
    grid_->selectionModel()->setCurrentIndex(cells_->index(1, 1),
                                             QItemSelectionModel::ClearAndSelect);
}

bool GridEditing::Writable(int col, int row) const {
    return row >= 1 && row < cells_->RowCount() && col >= 1 && col < cells_->ColCount() &&
           kept_(col);
}

void GridEditing::Record(std::vector<Change> changes) {
    if (changes.empty())
        return;
    History::Push(*history_, new Step(this, std::move(changes)));
}

void GridEditing::Apply(const std::vector<Change>& changes, bool forward) {
    applying_ = true;
    cells_->BeginUpdate();
    for (const Change& c : changes)
        cells_->SetCell(c.col, c.row, forward ? c.after : c.before);
    cells_->EndUpdate();
    applying_ = false;
}

void GridEditing::Undo() {
    CommitOpenEditor(grid_);
    history_->undo();
}

void GridEditing::Redo() {
    CommitOpenEditor(grid_);
    history_->redo();
}

void GridEditing::ClearSelection() {
    CommitOpenEditor(grid_);
    QModelIndexList selected = grid_->selectionModel()->selectedIndexes();
    if (selected.isEmpty() && grid_->currentIndex().isValid())
        selected << grid_->currentIndex();
    std::vector<Change> changes;
    for (const QModelIndex& i : selected) {
        const int col = i.column(), row = i.row();
        if (Writable(col, row) && !cells_->Cell(col, row).isEmpty())
            changes.push_back({col, row, cells_->Cell(col, row), QString()});
    }
    std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        return std::pair(a.row, a.col) < std::pair(b.row, b.col);
    });
    Record(std::move(changes));
}

void GridEditing::CopySelection() {
    const QModelIndexList selected = grid_->selectionModel()->selectedIndexes();
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (const QModelIndex& i : selected) {
        left = std::min(left, i.column());
        right = std::max(right, i.column());
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
    }
    if (right < 0) {
        const QModelIndex current = grid_->currentIndex();
        if (!current.isValid())
            return;
        left = right = current.column();
        top = bottom = current.row();
    }
    std::vector<std::vector<QString>> rows;
    for (int r = top; r <= bottom; ++r) {
        auto& row = rows.emplace_back();
        for (int c = left; c <= right; ++c)
            row.push_back(cells_->Cell(c, r));
    }
    QGuiApplication::clipboard()->setText(TabSeparated(rows));
}

CellEdits::Grid GridEditing::PlanningGrid() const {
    return {cells_->ColCount(),
            cells_->RowCount(),
            MaxCellLength,
            [this](int col, int row) { return Writable(col, row); },
            [this](int col, int row) { return cells_->Cell(col, row); },
            [this](int col) { return grid_->IsQuestionColumn(col); }};
}

std::vector<CellEdits::Area> GridEditing::SelectedAreas() const {
    std::vector<CellEdits::Area> areas;
    for (const QItemSelectionRange& range : grid_->selectionModel()->selection())
        areas.push_back({range.left(), range.top(), range.right(), range.bottom()});
    return areas;
}

// Records what was planned as one step and shows the block it was laid into; then one note
// says what was refused, left out or cut.
bool GridEditing::CarryOut(CellEdits::Plan plan) {
    const CellEdits::Note note = CellEdits::NoteOn(plan);
    if (!plan.Refused()) {
        Record(std::move(plan.changes));
        if (plan.right >= 0)
            grid_->selectionModel()->select(QItemSelection(cells_->index(plan.top, plan.left),
                                                           cells_->index(plan.bottom, plan.right)),
                                            QItemSelectionModel::ClearAndSelect);
    }
    if (!note.IsEmpty())
        Application::ShowMessage(note.text, note.caption);
    return !plan.Refused();
}

bool GridEditing::Fill(const QString& value) {
    return CarryOut(CellEdits::FillPlan(value, SelectedAreas(), PlanningGrid()));
}

bool GridEditing::Paste(const QString& text) {
    CommitOpenEditor(grid_);
    QModelIndex start = grid_->currentIndex();
    if (!start.isValid())
        start = cells_->index(1, 1);
    const std::vector<CellEdits::Area> areas = SelectedAreas();
    const CellEdits::Grid grid = PlanningGrid();
    CellEdits::Plan plan = CellEdits::PastePlan(text, start.column(), start.row(), areas, grid);
    // A column of 1 and 0 from a checker's sheet: its zeros would count as answers. Asked once,
    // so that a paste meant as typed stays possible.
    if (plan.missMarks) {
        const CellEdits::Note question = CellEdits::MissMarksQuestion();
        if (Application::Ask(question.text, question.caption, true))
            plan = CellEdits::PastePlan(text, start.column(), start.row(), areas, grid,
                                        CellEdits::Misses::Empty);
    }
    return CarryOut(std::move(plan));
}

void GridEditing::MoveDown() {
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid())
        return;
    const int row = std::min(current.row() + 1, cells_->RowCount() - 1);
    grid_->selectionModel()->setCurrentIndex(cells_->index(std::max(row, 1), current.column()),
                                             QItemSelectionModel::ClearAndSelect);
}

bool GridEditing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport_) {
        // Editors are the viewport's children; once polished, the delegate has hooked its own
        // filter into them, and ours goes in front of it.
        if (event->type() == QEvent::ChildPolished)
            WatchEditor(static_cast<QChildEvent*>(event)->child());
        return false;
    }
    // A note shown while an editor is open takes the focus for a moment; the editor stays
    // open with what was typed, rather than being committed and closed under the user.
    if (event->type() == QEvent::FocusOut && keepEditor_ && qobject_cast<QLineEdit*>(watched))
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == grid_)
        return !grid_->indexWidget(grid_->currentIndex()) && GridKey(key);
    if (auto* editor = qobject_cast<QLineEdit*>(watched))
        return EditorKey(editor, key);
    return false;
}

void GridEditing::WatchEditor(QObject* child) {
    auto* editor = qobject_cast<QLineEdit*>(child);
    if (!editor || editor->property(WatchedEditor).toBool())
        return;
    editor->setProperty(WatchedEditor, true);
    editor->installEventFilter(this);
}

namespace {

bool IsRedo(const QKeyEvent* key) {
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Y && mods == Qt::ControlModifier) ||
           (key->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier));
}

bool IsUndo(const QKeyEvent* key) {
    return key->key() == Qt::Key_Z &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

bool GridEditing::Navigate(QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        break;
    default:
        return false;
    }
    // The view moves as it always does (its own handler, past this filter); the fixed row and
    // column are no place to type or paste into, so the cursor stops at the first team cell.
    static_cast<QObject*>(grid_)->event(key);
    const QModelIndex at = grid_->currentIndex();
    if (at.isValid() && (at.row() == 0 || at.column() == 0) && cells_->RowCount() > 1 &&
        cells_->ColCount() > 1) {
        const bool extending = key->modifiers() & Qt::ShiftModifier && key->key() != Qt::Key_Tab &&
                               key->key() != Qt::Key_Backtab;
        grid_->selectionModel()->setCurrentIndex(
            cells_->index(std::max(at.row(), 1), std::max(at.column(), 1)),
            extending ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
    }
    return true;
}

void GridEditing::NoteOverEditor(const CellEdits::Note& note) {
    const bool was = keepEditor_;
    keepEditor_ = true;
    Application::ShowMessage(note.text, note.caption);
    keepEditor_ = was;
}

// A typed character the code page lacks is refused with a note naming it, rather than dropped
// by the editor without a sign.
bool GridEditing::RefusedCharacter(QKeyEvent* key) {
    const QString text = key->text();
    if (text.isEmpty() || !text[0].isPrint() || CodePage::CanHold(text))
        return false;
    NoteOverEditor(CellEdits::ForeignTypedNote(text));
    return true;
}

bool GridEditing::GridKey(QKeyEvent* key) {
    if (Navigate(key))
        return true;
    if (RefusedCharacter(key))
        return true;
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    if (IsEnter(key) && (mods == Qt::NoModifier)) {
        MoveDown();
        return true;
    }
    if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) &&
        mods == Qt::NoModifier) {
        ClearSelection();
        return true;
    }
    if (IsUndo(key)) {
        Undo();
        return true;
    }
    if (IsRedo(key)) {
        Redo();
        return true;
    }
    if (key->matches(QKeySequence::Copy)) {
        CopySelection();
        return true;
    }
    if (key->matches(QKeySequence::Paste)) {
        Paste(QGuiApplication::clipboard()->text());
        return true;
    }
    return false;
}

bool GridEditing::EditorKey(QLineEdit* editor, QKeyEvent* key) {
    if (grid_->indexWidget(grid_->currentIndex()) != editor)
        return false;
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    if (IsEnter(key) && mods == Qt::NoModifier) {
        CommitOpenEditor(grid_);
        MoveDown();
        return true;
    }
    // Tab leaves the editor as the other moves do, without opening one in the next cell.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        CommitOpenEditor(grid_);
        return Navigate(key);
    }
    // Ctrl+Enter puts what was typed into every cell of the selection, as one step.
    if (IsEnter(key) && mods == Qt::ControlModifier) {
        const QString value = editor->text();
        emit grid_->itemDelegateForIndex(grid_->currentIndex())
            ->closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (!CellEdits::SeveralCells(SelectedAreas()))
            grid_->selectionModel()->select(grid_->currentIndex(),
                                            QItemSelectionModel::ClearAndSelect);
        Fill(value);
        return true;
    }
    if (key->matches(QKeySequence::Paste)) {
        const QString text = QGuiApplication::clipboard()->text();
        if (CellEdits::IsBlock(text)) {
            Paste(text); // commits what was typed first, as its own step
            return true;
        }
        const QStringView line = CellEdits::WithoutFinalBreak(text);
        const qsizetype room = std::max<qsizetype>(
            editor->maxLength() - editor->text().size() + editor->selectedText().size(), 0);
        const bool cut = line.size() > room;
        // Only what goes in is looked at: the rest of a long line is left out anyway.
        const QStringView kept = line.left(room);
        const QString foreign = CellEdits::FirstForeign(kept);
        if (!foreign.isEmpty()) {
            NoteOverEditor(CellEdits::RefusedNote(1, foreign));
            return true;
        }
        editor->insert(kept.toString());
        if (cut)
            NoteOverEditor(CellEdits::LeftOutNote(0, 0, 1, MaxCellLength));
        return true;
    }
    if (RefusedCharacter(key))
        return true;
    // The editor's own undo covers what was typed into it; past that, the grid's history.
    if (IsUndo(key) && !editor->isUndoAvailable()) {
        Undo();
        return true;
    }
    if (IsRedo(key) && !editor->isRedoAvailable() && !editor->isModified()) {
        Redo();
        return true;
    }
    return false;
}
