// The cells a string grid shows and edits: text by column and row, row 0 and column 0 fixed.
// A subclass keeps the texts in its own shape; views, editing and undo go through the cells.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <algorithm>
#include <vector>

// Whole-table changes (layout, loading, ranking) run between BeginUpdate() and EndUpdate()
// and reach the view as one signal, not one per cell. Edits through a view (setData) are
// announced cell by cell, so that they can be undone; whole-table changes are not.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(QObject* parent = nullptr);

    int ColCount() const { return cols_; }
    int RowCount() const { return rows_; }

    // Out-of-range cells read as empty and ignore writes.
    const QString& Cell(int col, int row) const {
        if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
            return Empty();
        return Text(col, row);
    }
    void SetCell(int col, int row, const QString& text);

    void BeginUpdate();
    void EndUpdate();

    // Tooltips of the header row's cells by column (the model's ToolTipRole in row 0, and the
    // view's header bar); an empty or missing text gives none. Dropped when the columns change.
    void SetHeaderToolTips(std::vector<QString> tips);
    const std::vector<QString>& HeaderToolTips() const { return headerTips_; }

    // Counts every change of the cells or of the grid's size, so that a reader can tell
    // whether what it derived from the cells still holds.
    quint64 Revision() const { return revision_; }

    // Whole-table changes made while this is on are steps of the owner's history: views keep
    // the history they share with it.
    void SetRecording(bool on) { recording_ = on; }
    bool Recording() const { return recording_; }

    // How a view draws a cell beside its text: plain, marked for the user's attention (a
    // non-header cell), or struck out (a header cell).
    enum class CellLook : quint8 { Plain, Marked, Struck };
    virtual CellLook Look(int col, int row) const {
        Q_UNUSED(col);
        Q_UNUSED(row);
        return CellLook::Plain;
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A view's editor changed one cell.
    void CellEdited(int col, int row, const QString& before, const QString& after);
    // The outermost BeginUpdate()/EndUpdate() pair has ended.
    void TableRewritten();

protected:
    static const QString& Empty();
    // The tooltip of the header row's cell in column `col`: the one set, or none.
    virtual QString HeaderTip(int col) const;
    // The tooltip of a cell below the header row; none unless a subclass gives one.
    virtual QString CellTip(int col, int row) const {
        Q_UNUSED(col);
        Q_UNUSED(row);
        return {};
    }
    // Views hear that the header row's tooltips changed.
    void HeaderTipsChanged();
    // The subclass's texts; the cell is in range.
    virtual const QString& Text(int col, int row) const = 0;
    // Keeps `text` in the cell; false when it held that text already.
    virtual bool Store(int col, int row, const QString& text) = 0;
    // The grid's size changes to cols × rows: `resize` makes the subclass's texts match, and
    // views hear of the rows and columns added or removed.
    template <class Resize> void Reshape(int cols, int rows, Resize resize) {
        BeginUpdate();
        ReshapeColumns(std::max(cols, 0), [&] { resize(std::max(cols, 0), rows_); });
        ReshapeRows(std::max(rows, 0), [&] { resize(cols_, std::max(rows, 0)); });
        EndUpdate();
    }
    // Cells changed behind Store: one cell, or whole rows first..last.
    void Changed(int col, int row);
    void RowsRewritten(int first, int last);
    // Rows moved to new places (newRow[old row], -1 for a row that stays) within the columns
    // firstCol..lastCol, done by `move`: views keep their current cell and selection on the
    // rows that moved.
    template <class Move>
    void MoveRows(const std::vector<int>& newRow, int firstCol, int lastCol, Move move) {
        BeginUpdate();
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        move();
        RowsMoved(newRow, firstCol, lastCol);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        EndUpdate();
    }

private:
    template <class Resize> void ReshapeColumns(int cols, Resize resize) {
        if (cols == cols_)
            return;
        const bool grow = cols > cols_;
        if (grow)
            beginInsertColumns({}, cols_, cols - 1);
        else
            beginRemoveColumns({}, cols, cols_ - 1);
        resize();
        cols_ = cols;
        headerTips_.clear();
        ++revision_;
        if (grow)
            endInsertColumns();
        else
            endRemoveColumns();
    }
    template <class Resize> void ReshapeRows(int rows, Resize resize) {
        if (rows == rows_)
            return;
        const bool grow = rows > rows_;
        if (grow)
            beginInsertRows({}, rows_, rows - 1);
        else
            beginRemoveRows({}, rows, rows_ - 1);
        resize();
        rows_ = rows;
        ++revision_;
        if (grow)
            endInsertRows();
        else
            endRemoveRows();
    }
    void RowsMoved(const std::vector<int>& newRow, int firstCol, int lastCol);

    int cols_ = 0;
    int rows_ = 0;
    std::vector<QString> headerTips_;
    quint64 revision_ = 0;
    int updating_ = 0;
    bool dirty_ = false;
    bool recording_ = false;
};
