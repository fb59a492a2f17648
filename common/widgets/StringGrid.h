// The string grid and the strips of fixed cells beside it.
#pragma once

#include <QColor>
#include <QHash>
#include <QTableView>
#include <functional>
#include <memory>

class QHeaderView;
class StringGridModel;

// The cream of the fixed cells, which the hall screen's header shares.
inline QColor FixedCellColor() {
    return {255, 251, 240};
}

// The string grid: row 0 and column 0 are fixed cells, every row the same height. The model
// holds every cell; the view scrolls rows 1.. and columns 1.. while two strips beside it keep
// the header row and the place column in place. Column widths: a default for all columns,
// then widths of their own; the user may drag the borders in the header row. A text a cell
// cuts off shows whole in the cell's tooltip.
class TStringGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight)
public:
    // Shows `cells`, which must outlive the grid.
    TStringGrid(QWidget* parent, StringGridModel* cells);

    StringGridModel* Cells() const { return cells_; }
    int DefaultColWidth() const { return defaultColWidth_; }
    // Every column takes the width, dropping widths of their own.
    void SetDefaultColWidth(int width);
    void SetColWidth(int col, int width);
    int ColWidth(int col) const;
    int DefaultRowHeight() const { return 22; }

    // Draws fixed cell (col, row) into `rect` (the cell without its grid lines): cream, with
    // its text made smaller where the cell is too narrow for it.
    void PaintFixedCell(QPainter& painter, const QRect& rect, int col, int row) const;
    QPen GridPen() const;

    // The columns of answer marks. A "0" or "-" there reads as a miss but counts as an answer
    // (CellEdits::LooksLikeMiss): it is drawn greyed with a mark in its corner, and its tooltip
    // says that it counts.
    void SetQuestionColumns(std::function<bool(int col)> question);
    bool IsQuestionColumn(int col) const { return question_ && question_(col); }
    bool CountedMiss(int col, int row) const;
    // What the cell's tooltip says: for such a mark that it counts, for a text the cell cuts
    // off the whole text (escaped where it would read as markup); else nothing.
    QString CellToolTip(int col, int row) const;
    // The narrowest column in which the team rows' texts of `col` all show whole; 0 for none.
    int WidestTextWidth(int col) const;
    // How a counted miss is drawn: its text colour, and the mark in the corner of cell `rect`.
    static QColor MissTextColor() { return {128, 128, 128}; }
    static void PaintMissCorner(QPainter& painter, const QRect& rect);
    // A cell the model marks (StringGridModel::CellLook::Marked): a tinted background and a
    // blue mark in the top left corner, which read at any font size.
    static QColor MarkedCellColor() { return {255, 240, 200}; }
    static void PaintMarkedCorner(QPainter& painter, const QRect& rect);

signals:
    // A mouse press on the fixed cell of `row` in column 0; the current cell stays.
    void FixedColumnPressed(int row);
    // The user dragged the border of column `col` in the header row to `width`.
    void ColumnDragged(int col, int width);

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void HideFixedCells();
    bool ShowWholeFirstCells();
    void FixedCellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    struct CellText;
    const CellText& Text(const QString& text, int fixedRoom) const;
    void DrawText(QPainter& painter, const QRect& rect, int margin, const QString& text,
                  int fixedRoom) const;
    int TextMargin() const;
    bool Cut(const QString& text, int width, int height) const;

    StringGridModel* cells_;
    QHeaderView* fixedRow_;
    QHeaderView* fixedCol_;
    QWidget* fixedCorner_;
    int defaultColWidth_ = 22;
    int fixedColWidth_ = 22;
    std::function<bool(int)> question_;
    // Texts laid out as the style lays out an item's text, by text (and, for fixed cells,
    // the room they have), for the current font: a table holds the same few texts many times.
    mutable QHash<QString, std::shared_ptr<const CellText>> texts_;
    mutable QHash<QString, std::shared_ptr<const CellText>> fixedTexts_;
};
