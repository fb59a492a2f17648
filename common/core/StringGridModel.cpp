// The string grid's cells as views and editing reach them.
#include "StringGridModel.h"

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// Cell returns a reference, so an out-of-range read needs a string that outlives the call.
const QString& StringGridModel::Empty() {
    static const QString empty;
    return empty;
}

void StringGridModel::SetCell(int col, int row, const QString& text) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return;
    // Store returns false for an unchanged text, so rewriting the same text neither raises the
    // revision nor signals the views.
    if (Store(col, row, text))
        Changed(col, row);
}

// The revision rises even inside a batch, so a reader comparing revisions notices the change
// before EndUpdate. Only the signal waits: dirty_ remembers that one is owed.
void StringGridModel::Changed(int col, int row) {
    ++revision_;
    if (updating_ > 0) {
        dirty_ = true;
        return;
    }
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

void StringGridModel::BeginUpdate() {
    ++updating_;
}

void StringGridModel::EndUpdate() {
    // An unmatched call is ignored, and an inner one only counts down: at depth 2 the first call
    // leaves 1 and returns, the second goes on to signal.
    if (updating_ == 0 || --updating_ > 0)
        return;
    if (dirty_) {
        dirty_ = false;
        // An empty grid has no corner cells to name in the signal.
        if (rows_ > 0 && cols_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1),
                             {Qt::DisplayRole, Qt::EditRole});
    }
    // Sent even when no cell was marked dirty, as after a change of size alone, which has its own
    // row and column signals.
    emit TableRewritten();
}

// Must run between the two layout signals, as MoveRows does, since Qt lets persistent indexes be
// remapped there. With newRow {-1, 2, 1}, an index in row 1 goes to row 2 and one in row 0 stays;
// rows past the vector's end and columns outside the range stay too.
void StringGridModel::RowsMoved(const std::vector<int>& newRow, int firstCol, int lastCol) {
    ++revision_;
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before) {
        const auto from = static_cast<std::size_t>(i.row());
        const int to = from < newRow.size() ? newRow[from] : -1;
        const bool moves = i.column() >= firstCol && i.column() <= lastCol && to >= 0;
        after.push_back(moves ? index(to, i.column()) : i);
    }
    changePersistentIndexList(before, after);
}

void StringGridModel::RowsRewritten(int first, int last) {
    ++revision_;
    if (updating_ > 0) {
        dirty_ = true;
        return;
    }
    emit dataChanged(index(first, 0), index(last, cols_ - 1), {Qt::DisplayRole, Qt::EditRole});
}

int StringGridModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children: only the invalid root index has rows.
    return parent.isValid() ? 0 : rows_;
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::ToolTipRole) {
        if (index.row() == 0)
            return headerData(index.column(), Qt::Horizontal, role);
        const QString tip = CellTip(index.column(), index.row());
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return Cell(index.column(), index.row());
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::ToolTipRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation != Qt::Horizontal || section < 0 || section >= cols_)
        return {};
    const QString tip = HeaderTip(section);
    return tip.isEmpty() ? QVariant() : QVariant(tip);
}

QString StringGridModel::HeaderTip(int col) const {
    // The list may be shorter than the columns; a negative column turns into a huge unsigned
    // number and fails the same test.
    const auto i = static_cast<std::size_t>(col);
    return i < headerTips_.size() ? headerTips_[i] : QString();
}

// The tips show both in row 0 and in the view's header bar, and each listens to its own signal.
void StringGridModel::HeaderTipsChanged() {
    if (rows_ > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(0, cols_ - 1), {Qt::ToolTipRole});
    if (cols_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
}

void StringGridModel::SetHeaderToolTips(std::vector<QString> tips) {
    // Cut before comparing, so that giving the same overlong list again counts as no change.
    if (tips.size() > static_cast<std::size_t>(cols_))
        tips.resize(static_cast<std::size_t>(cols_));
    if (tips == headerTips_)
        return;
    headerTips_ = std::move(tips);
    HeaderTipsChanged();
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.row() == 0 || index.column() == 0)
        return false;
    // Copied before SetCell, because Cell refers to the stored text that the write replaces.
    const QString before = Cell(index.column(), index.row());
    const QString after = value.toString();
    SetCell(index.column(), index.row(), after);
    if (after != before)
        emit CellEdited(index.column(), index.row(), before, after);
    return true;
}

// Matches setData, which refuses row 0 and column 0.
Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.row() == 0 || index.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
