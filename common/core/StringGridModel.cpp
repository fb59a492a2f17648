// Cell storage of the string grid.
#include "StringGridModel.h"

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void StringGridModel::SetColCount(int cols) {
    cols = std::max(cols, 0);
    if (cols == cols_)
        return;
    const bool grow = cols > cols_;
    if (grow)
        beginInsertColumns({}, cols_, cols - 1);
    else
        beginRemoveColumns({}, cols, cols_ - 1);
    for (std::vector<QString>& row : cells_)
        row.resize(static_cast<std::size_t>(cols));
    cols_ = cols;
    headerTips_.clear();
    ++revision_;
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
    cells_.resize(static_cast<std::size_t>(rows));
    for (std::vector<QString>& row : cells_)
        row.resize(static_cast<std::size_t>(cols_));
    rows_ = rows;
    ++revision_;
    if (grow)
        endInsertRows();
    else
        endRemoveRows();
}

void StringGridModel::Put(const Contents& contents) {
    BeginUpdate();
    SetColCount(contents.Cols);
    SetRowCount(static_cast<int>(contents.Rows.size()));
    RewriteRows(0, rows_ - 1, [&](int r, std::vector<QString>& row) {
        row = contents.Rows[static_cast<std::size_t>(r)];
    });
    SetHeaderToolTips(contents.Tips);
    EndUpdate();
}

const QString& StringGridModel::Empty() {
    static const QString empty;
    return empty;
}

void StringGridModel::SetCell(int col, int row, const QString& text) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return;
    QString& cell = At(col, row);
    if (cell == text)
        return;
    cell = text;
    Changed(col, row);
}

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
    // A re-ordering, not a change of cells: views keep their current cell and selection on
    // the rows that moved.
    BeginUpdate();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRow(static_cast<std::size_t>(rows_), -1);
    if (!MoveRows(first, order, firstCol, lastCol)) {
        std::vector<QString> moved;
        moved.reserve(order.size() * static_cast<std::size_t>(std::max(lastCol - firstCol + 1, 0)));
        for (const int src : order)
            for (int c = firstCol; c <= lastCol; ++c)
                moved.push_back(Cell(c, src));
        std::size_t k = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const int to = first + static_cast<int>(i);
            const bool inside = to >= 0 && to < rows_;
            for (int c = firstCol; c <= lastCol; ++c, ++k)
                if (inside)
                    At(c, to) = moved[k];
        }
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int to = first + static_cast<int>(i);
        const int from = order[i];
        if (to >= 0 && to < rows_ && from >= 0 && from < rows_ &&
            newRow[static_cast<std::size_t>(from)] < 0)
            newRow[static_cast<std::size_t>(from)] = to;
    }
    ++revision_;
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

// When the rows `order` names are the rows first, first + 1, ... in another order, the rows
// themselves move and the cells outside firstCol..lastCol stay where they stood. False, with
// nothing changed, for any other order.
bool StringGridModel::MoveRows(int first, const std::vector<int>& order, int firstCol,
                               int lastCol) {
    const auto n = static_cast<int>(order.size());
    if (first < 0 || n > rows_ - first)
        return false;
    std::vector<bool> seen(order.size(), false);
    for (const int src : order) {
        const int i = src - first;
        if (i < 0 || i >= n || seen[static_cast<std::size_t>(i)])
            return false;
        seen[static_cast<std::size_t>(i)] = true;
    }
    // The cells that stay, position by position, then the rows, then the cells back.
    auto staying = [&](auto each) {
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < std::min(firstCol, cols_); ++c)
                each(At(c, first + i));
            for (int c = std::max(lastCol + 1, 0); c < cols_; ++c)
                each(At(c, first + i));
        }
    };
    std::vector<QString> kept;
    staying([&](QString& cell) { kept.push_back(std::move(cell)); });
    std::vector<std::vector<QString>> rows(order.size());
    for (int i = 0; i < n; ++i)
        rows[static_cast<std::size_t>(i)] =
            std::move(cells_[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]);
    for (int i = 0; i < n; ++i)
        cells_[static_cast<std::size_t>(first + i)] = std::move(rows[static_cast<std::size_t>(i)]);
    std::size_t k = 0;
    staying([&](QString& cell) { cell = std::move(kept[k++]); });
    return true;
}

void StringGridModel::RowsRewritten(int first, int last) {
    ++revision_;
    if (updating_ > 0) {
        dirty_ = true;
        return;
    }
    emit dataChanged(index(first, 0), index(last, cols_ - 1), {Qt::DisplayRole, Qt::EditRole});
}

void StringGridModel::SwapRows(int a, int b, int firstCol, int lastCol) {
    if (a < 0 || b < 0 || a >= rows_ || b >= rows_ || a == b)
        return;
    firstCol = std::max(firstCol, 0);
    lastCol = std::min(lastCol, cols_ - 1);
    for (int c = firstCol; c <= lastCol; ++c) {
        if (At(c, a) == At(c, b))
            continue;
        std::swap(At(c, a), At(c, b));
        Changed(c, a);
        Changed(c, b);
    }
}

int StringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::ToolTipRole)
        return index.row() == 0 ? headerData(index.column(), Qt::Horizontal, role) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return Cell(index.column(), index.row());
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::ToolTipRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto i = static_cast<std::size_t>(section);
    if (orientation != Qt::Horizontal || section < 0 || i >= headerTips_.size() ||
        headerTips_[i].isEmpty())
        return {};
    return headerTips_[i];
}

void StringGridModel::SetHeaderToolTips(std::vector<QString> tips) {
    if (tips.size() > static_cast<std::size_t>(cols_))
        tips.resize(static_cast<std::size_t>(cols_));
    if (tips == headerTips_)
        return;
    headerTips_ = std::move(tips);
    if (rows_ > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(0, cols_ - 1), {Qt::ToolTipRole});
    if (cols_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.row() == 0 || index.column() == 0)
        return false;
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
    if (index.row() == 0 || index.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
