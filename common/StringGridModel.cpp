// Cell storage of the string grid.
#include "StringGridModel.h"

// Holds a grid's text in one vector, row after row, and tells attached views about resizing, edits
// and re-ordering through Qt's model signals. A cell write passes the range check in SetCell and,
// if the text differs, goes on to Changed, which signals it at once or, between BeginUpdate and
// EndUpdate, leaves a mark that the outermost EndUpdate turns into one table-wide signal. Resizing
// and ArrangeRows work on the vector directly and announce themselves with their own signals.
StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// The column count is the stride of the vector, so a new width moves the kept cells: column 1, row
// 2 lies at 7 with three columns and at 9 with four. Hence the rebuild. Negative counts become 0.
void StringGridModel::SetColCount(int cols) {
    cols = std::max(cols, 0);
    if (cols == cols_)
        return;
    // Qt wants the begin call before the model changes and the matching end call after it. The
    // range is inclusive: growing from 3 to 5 announces columns 3 to 4.
    const bool grow = cols > cols_;
    if (grow)
        beginInsertColumns({}, cols_, cols - 1);
    else
        beginRemoveColumns({}, cols, cols_ - 1);
    std::vector<QString> cells(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols));
    const int keep = std::min(cols, cols_);
    // At() still works with the old cols_ here, so cols_ may change only after this loop.
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < keep; ++c)
            cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
                  static_cast<std::size_t>(c)] = std::move(cells_[At(c, r)]);
    cells_ = std::move(cells);
    cols_ = cols;
    if (grow)
        endInsertColumns();
    else
        endRemoveColumns();
}

void StringGridModel::SetRowCount(int rows) {
    rows = std::max(rows, 0);
    if (rows == rows_)
        return;
    const bool grow = rows > rows_;
    if (grow)
        beginInsertRows({}, rows_, rows - 1);
    else
        beginRemoveRows({}, rows, rows_ - 1);
    // Rows come and go at the vector's end, so the remaining cells keep their places.
    cells_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols_));
    rows_ = rows;
    if (grow)
        endInsertRows();
    else
        endRemoveRows();
}

const QString& StringGridModel::Cell(int col, int row) const {
    // Static because the result is a reference that must outlive the call.
    static const QString empty;
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return empty;
    return cells_[At(col, row)];
}

void StringGridModel::SetCell(int col, int row, const QString& text) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return;
    QString& cell = cells_[At(col, row)];
    if (cell == text)
        return;
    cell = text;
    Changed(col, row);
}

void StringGridModel::Changed(int col, int row) {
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
    // An EndUpdate without its BeginUpdate is ignored; an inner one merely lowers the count.
    if (updating_ == 0 || --updating_ > 0)
        return;
    if (dirty_) {
        dirty_ = false;
        if (rows_ > 0 && cols_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1),
                             {Qt::DisplayRole, Qt::EditRole});
    }
    emit TableRewritten();
}

void StringGridModel::ArrangeRows(int first, const std::vector<int>& order, int firstCol,
                                  int lastCol) {
    firstCol = std::max(firstCol, 0);
    lastCol = std::min(lastCol, cols_ - 1);
    // Copied out first, since source and target rows may overlap: order {2, 1} at first 1 swaps
    // rows 1 and 2.
    std::vector<QString> moved;
    moved.reserve(order.size() * static_cast<std::size_t>(std::max(lastCol - firstCol + 1, 0)));
    for (const int src : order)
        for (int c = firstCol; c <= lastCol; ++c)
            moved.push_back(Cell(c, src));
    // A re-ordering, not a change of cells: views keep their current cell and selection on
    // the rows that moved.
    BeginUpdate();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Old row to new row, -1 for a row that is not listed. A row listed twice counts at its first
    // place.
    std::vector<int> newRow(static_cast<std::size_t>(rows_), -1);
    std::size_t k = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int to = first + static_cast<int>(i);
        const bool inside = to >= 0 && to < rows_;
        for (int c = firstCol; c <= lastCol; ++c, ++k)
            if (inside)
                cells_[At(c, to)] = moved[k];
        const int from = order[i];
        if (inside && from >= 0 && from < rows_ && newRow[static_cast<std::size_t>(from)] < 0)
            newRow[static_cast<std::size_t>(from)] = to;
    }
    // The two lists must match entry by entry, so an index that does not move is passed on as
    // itself.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before) {
        const int to = newRow[static_cast<std::size_t>(i.row())];
        const bool moves = i.column() >= firstCol && i.column() <= lastCol && to >= 0;
        after.push_back(moves ? index(to, i.column()) : i);
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    EndUpdate();
}

int StringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return Cell(index.column(), index.row());
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.row() == 0 || index.column() == 0)
        return false;
    // A copy, because SetCell overwrites the string that Cell refers to.
    const QString before = Cell(index.column(), index.row());
    const QString after = value.toString();
    SetCell(index.column(), index.row(), after);
    if (after != before)
        emit CellEdited(index.column(), index.row(), before, after);
    return true;
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The fixed cells are not editable here, and setData refuses them as well.
    if (index.row() == 0 || index.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
