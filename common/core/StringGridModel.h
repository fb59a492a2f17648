// The cells of a string grid: text by column and row, row 0 and column 0 fixed.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <algorithm>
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
    const QString& Cell(int col, int row) const {
        if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
            return Empty();
        return At(col, row);
    }
    void SetCell(int col, int row, const QString& text);

    void BeginUpdate();
    void EndUpdate();

    // Tooltips of the header row's cells by column (the model's ToolTipRole in row 0, and the
    // view's header bar); an empty or missing text gives none. Dropped when the columns change.
    void SetHeaderToolTips(std::vector<QString> tips);

    // Puts the rows listed in `order` (old row numbers) at rows first, first + 1, ...,
    // moving only columns firstCol..lastCol. Indexes that views hold (the current cell, the
    // selection) in those columns move with their rows. When `order` re-orders the rows it
    // names among themselves, whole rows move and no text is copied.
    void ArrangeRows(int first, const std::vector<int>& order, int firstCol, int lastCol);
    // Rows first..last written whole in place by `write(row, texts)`, whose `texts` holds
    // the row's ColCount() cells: one change of those rows, without comparing a text.
    template <class Write> void RewriteRows(int first, int last, Write write) {
        first = std::max(first, 0);
        last = std::min(last, rows_ - 1);
        if (first > last || cols_ == 0)
            return;
        for (int r = first; r <= last; ++r)
            write(r, cells_[static_cast<std::size_t>(r)]);
        RowsRewritten(first, last);
    }
    // Exchanges the texts of two rows in columns firstCol..lastCol, as cell changes.
    void SwapRows(int a, int b, int firstCol, int lastCol);

    // Counts every change of the cells or of the grid's size, so that a reader can tell
    // whether what it derived from the cells still holds.
    quint64 Revision() const { return revision_; }

    // Every cell and the header tooltips, as a history step keeps them to put the whole table
    // back: the texts are shared, not copied.
    struct Contents {
        int Cols = 0;
        std::vector<std::vector<QString>> Rows;
        std::vector<QString> Tips;
    };
    Contents Take() const { return {cols_, cells_, headerTips_}; }
    // The whole table replaced, in one update.
    void Put(const Contents& contents);
    // Whole-table changes made while this is on are steps of the owner's history: views keep
    // the history they share with it.
    void SetRecording(bool on) { recording_ = on; }
    bool Recording() const { return recording_; }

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

private:
    static const QString& Empty();
    QString& At(int col, int row) {
        return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    }
    const QString& At(int col, int row) const {
        return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    }
    void Changed(int col, int row);
    void RowsRewritten(int first, int last);
    bool MoveRows(int first, const std::vector<int>& order, int firstCol, int lastCol);

    int cols_ = 0;
    int rows_ = 0;
    // A vector per row, so that re-ordering rows moves rows and not their texts.
    std::vector<std::vector<QString>> cells_;
    std::vector<QString> headerTips_;
    quint64 revision_ = 0;
    int updating_ = 0;
    bool dirty_ = false;
    bool recording_ = false;
};
