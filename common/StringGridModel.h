// The cells of a string grid: text by column and row, row 0 and column 0 fixed.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

// Whole-table changes (layout, loading, sorting) run between BeginUpdate() and EndUpdate()
// and reach the view as one signal, not one per cell. Edits through a view (setData) are
// announced cell by cell, so that they can be undone; whole-table changes are not.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(QObject* parent = nullptr);

    int ColCount() const { return cols_; }
    int RowCount() const { return rows_; }
    // Cells keep their text when the grid grows or shrinks; new cells are empty.
    void SetColCount(int cols);
    void SetRowCount(int rows);

    // Out-of-range cells read as empty and ignore writes.
    const QString& Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);

    void BeginUpdate();
    void EndUpdate();

    // Puts the rows listed in `order` (old row numbers) at rows first, first + 1, ...,
    // moving only columns firstCol..lastCol. Indexes that views hold (the current cell, the
    // selection) in those columns move with their rows.
    void ArrangeRows(int first, const std::vector<int>& order, int firstCol, int lastCol);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A view's editor changed one cell.
    void CellEdited(int col, int row, const QString& before, const QString& after);
    // The outermost BeginUpdate()/EndUpdate() pair has ended.
    void TableRewritten();

private:
    std::size_t At(int col, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(col);
    }
    void Changed(int col, int row);

    int cols_ = 0;
    int rows_ = 0;
    std::vector<QString> cells_; // row by row
    int updating_ = 0;
    bool dirty_ = false;
};
