// The string grid: its cells drawn by the view itself, the fixed strips beside it.
#include "StringGrid.h"

#include "CellEdits.h"
#include "CodePageValidator.h"
#include "GridEditing.h"
#include "StringGridModel.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGlyphRun>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int kNotFixed = INT_MIN;

// The headers and place numbers are the grid's own texts: where a narrow column or the
// rounding of a scaled display leaves them too little room, they are drawn smaller rather
// than cut off.
QFont FitFixedFont(QFont font, const QString& text, int room) {
    const int needed = QFontMetrics(font).horizontalAdvance(text);
    if (needed <= room || room <= 0 || font.pointSizeF() <= 0)
        return font;
    qreal points = font.pointSizeF() * room / needed;
    for (; points > 1; points -= 0.5) {
        font.setPointSizeF(points);
        if (QFontMetrics(font).horizontalAdvance(text) <= room)
            break;
    }
    font.setPointSizeF(std::max<qreal>(points, 1));
    return font;
}

// Editors that take one line the code page can hold; no other validator is set on them. Of the
// cells, the grid has only the current one and the one under the mouse drawn by the delegate,
// for the style's focus frame and hover look; fixed cells never come here.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (grid_->Cells()->Look(index.column(), index.row()) ==
            StringGridModel::CellLook::Marked) {
            painter->fillRect(option.rect, TStringGrid::MarkedCellColor());
            QStyledItemDelegate::paint(painter, option, index);
            TStringGrid::PaintMarkedCorner(*painter, option.rect);
            return;
        }
        if (!grid_->CountedMiss(index.column(), index.row())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem greyed = option;
        greyed.palette.setColor(QPalette::Text, TStringGrid::MissTextColor());
        QStyledItemDelegate::paint(painter, greyed, index);
        TStringGrid::PaintMissCorner(*painter, option.rect);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setValidator(new CellTextValidator(edit));
            edit->setMaxLength(GridEditing::MaxCellLength);
        }
        return editor;
    }

private:
    TStringGrid* grid_;
};

// A strip of fixed cells beside the grid's scrolling part: the header row above it or the
// place column left of it. Being the view's header bar, it follows the scrolling by itself;
// it takes no clicks, so fixed cells are never selected. The header row's borders may be
// dragged to widen or narrow a column.
class FixedStrip : public QHeaderView {
public:
    FixedStrip(Qt::Orientation orientation, TStringGrid* grid)
        : QHeaderView(orientation, grid), grid_(grid) {
        setSectionResizeMode(orientation == Qt::Horizontal ? QHeaderView::Interactive
                                                           : QHeaderView::Fixed);
        setMinimumSectionSize(1);
        setHighlightSections(false);
        setSectionsClickable(false);
        viewport()->setCursor(Qt::PointingHandCursor);
        viewport()->setMouseTracking(true);
    }

    QSize sizeHint() const override {
        return orientation() == Qt::Horizontal ? QSize(0, grid_->DefaultRowHeight())
                                               : QSize(grid_->ColWidth(0), 0);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(viewport());
        const QRect dirty = event->rect();
        p.fillRect(dirty, grid_->palette().brush(QPalette::Base));
        const bool across = orientation() == Qt::Horizontal;
        const int thick = across ? grid_->DefaultRowHeight() : grid_->ColWidth(0);
        const int gridSize = grid_->showGrid() ? 1 : 0;
        int first = visualIndexAt(across ? dirty.left() : dirty.top());
        int last = visualIndexAt(across ? dirty.right() : dirty.bottom());
        if (count() == 0 || first == -1)
            return;
        if (last == -1)
            last = count() - 1;
        std::vector<int> ends;
        for (int v = first; v <= last; ++v) {
            const int i = logicalIndex(v);
            if (isSectionHidden(i))
                continue;
            const int pos = sectionViewportPosition(i);
            const int size = sectionSize(i) - gridSize;
            const QRect cell = across ? QRect(pos, 0, size, thick - gridSize)
                                      : QRect(0, pos, thick - gridSize, size);
            grid_->PaintFixedCell(p, cell, across ? i : 0, across ? 0 : i);
            ends.push_back(pos + size);
        }
        if (!gridSize)
            return;
        // The lines as the table draws them: along the strip to the table's end, and across
        // it after every cell.
        p.setPen(grid_->GridPen());
        const int end = std::min(across ? dirty.right() : dirty.bottom(), length() - offset() - 1);
        const int t = thick - 1;
        if (across)
            p.drawLine(QLineF(dirty.left(), t, end, t).translated(0.5, 0.5));
        else
            p.drawLine(QLineF(t, dirty.top(), t, end).translated(0.5, 0.5));
        for (const int e : ends)
            p.drawLine(across ? QLineF(e, 0, e, t).translated(0.5, 0.5)
                              : QLineF(0, e, t, e).translated(0.5, 0.5));
    }

    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (orientation() == Qt::Horizontal) {
            dragged_ = event->button() == Qt::LeftButton ? BorderAt(event->position().x()) : -1;
            if (dragged_ >= 0)
                QHeaderView::mousePressEvent(event);
            return;
        }
        if (event->button() == Qt::LeftButton) {
            const int row = logicalIndexAt(event->position().toPoint());
            if (row >= 0)
                emit grid_->FixedColumnPressed(row);
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (dragged_ < 0)
            return;
        QHeaderView::mouseReleaseEvent(event);
        const int col = std::exchange(dragged_, -1);
        emit grid_->ColumnDragged(col, sectionSize(col));
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        event->accept();
        if (orientation() != Qt::Horizontal)
            return;
        if (dragged_ >= 0) {
            QHeaderView::mouseMoveEvent(event);
            return;
        }
        // The viewport's own cursor would hide the one the header bar sets for itself.
        viewport()->setCursor(BorderAt(event->position().x()) >= 0 ? Qt::SplitHCursor
                                                                   : Qt::PointingHandCursor);
    }
    // The wheel over fixed cells scrolls the teams, as it does over the table.
    void wheelEvent(QWheelEvent* event) override {
        QCoreApplication::sendEvent(grid_->verticalScrollBar(), event);
    }

private:
    // The column whose right border lies within the style's grip margin of `x`, as the header
    // bar itself finds it; -1 for none.
    int BorderAt(qreal x) const {
        const int at = static_cast<int>(x);
        int visual = visualIndexAt(at);
        if (visual < 0)
            return -1;
        const int col = logicalIndex(visual);
        const int left = sectionViewportPosition(col);
        const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
        if (at > left + sectionSize(col) - grip)
            return col;
        if (at >= left + grip)
            return -1;
        while (--visual >= 0)
            if (!isSectionHidden(logicalIndex(visual)))
                return logicalIndex(visual);
        return -1;
    }

    TStringGrid* grid_;
    int dragged_ = -1;
};

// The top-left fixed cell, where the two strips meet.
class FixedCorner : public QWidget {
public:
    explicit FixedCorner(TStringGrid* grid) : QWidget(grid), grid_(grid) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The place column's header tooltip, which the hidden header section would have shown.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        const QString tip =
            grid_->Cells()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString();
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this, rect());
        }
        return true;
    }

    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter p(this);
        p.fillRect(rect(), grid_->palette().brush(QPalette::Base));
        if (grid_->Cells()->RowCount() == 0 || grid_->Cells()->ColCount() == 0)
            return;
        const int gridSize = grid_->showGrid() ? 1 : 0;
        grid_->PaintFixedCell(p, rect().adjusted(0, 0, -gridSize, -gridSize), 0, 0);
        if (!gridSize)
            return;
        p.setPen(grid_->GridPen());
        const int r = width() - 1;
        const int b = height() - 1;
        p.drawLine(QLineF(0, b, r, b).translated(0.5, 0.5));
        p.drawLine(QLineF(r, 0, r, b).translated(0.5, 0.5));
    }

private:
    TStringGrid* grid_;
};

} // namespace

TStringGrid::TStringGrid(QWidget* parent, StringGridModel* cells)
    : QTableView(parent), cells_(cells), fixedRow_(new FixedStrip(Qt::Horizontal, this)),
      fixedCol_(new FixedStrip(Qt::Vertical, this)), fixedCorner_(new FixedCorner(this)) {
    fixedRow_->setObjectName(QStringLiteral("SGdFixedRow"));
    fixedCol_->setObjectName(QStringLiteral("SGdFixedCol"));
    fixedCorner_->setObjectName(QStringLiteral("SGdFixedCorner"));
    setHorizontalHeader(fixedRow_);
    setVerticalHeader(fixedCol_);
    setModel(cells_);
    setItemDelegate(new GridDelegate(this));
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight());
    horizontalHeader()->setDefaultSectionSize(defaultColWidth_);
    // The columns always fit but for the few pixels the vertical bar takes; see updateGeometries.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    // Narrow fixed columns ("M", "№") show what fits, as the designed grid clips its text.
    setTextElideMode(Qt::ElideNone);
    setFrameShape(QFrame::NoFrame);
    // White above the vertical scroll bar, where the header row would go on.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    // Row 0 and column 0 live in the strips; the view itself shows only the cells that scroll.
    connect(cells_, &QAbstractItemModel::rowsInserted, this, &TStringGrid::HideFixedCells);
    connect(cells_, &QAbstractItemModel::columnsInserted, this, &TStringGrid::HideFixedCells);
    connect(cells_, &QAbstractItemModel::modelReset, this, &TStringGrid::HideFixedCells);
    connect(cells_, &QAbstractItemModel::dataChanged, this, &TStringGrid::FixedCellsChanged);
    HideFixedCells();
}

void TStringGrid::HideFixedCells() {
    if (cells_->RowCount() > 0 && !isRowHidden(0))
        setRowHidden(0, true);
    if (cells_->ColCount() > 0 && !isColumnHidden(0))
        setColumnHidden(0, true);
    fixedCorner_->update();
}

void TStringGrid::FixedCellsChanged(const QModelIndex& topLeft,
                                    const QModelIndex& /*bottomRight*/) {
    if (topLeft.row() == 0 || topLeft.column() == 0)
        fixedCorner_->update();
    if (topLeft.row() == 0)
        fixedRow_->viewport()->update();
    if (topLeft.column() == 0)
        fixedCol_->viewport()->update();
}

void TStringGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = width;
    fixedColWidth_ = width;
    QHeaderView* h = horizontalHeader();
    h->setDefaultSectionSize(width);
    for (int c = 0; c < h->count(); ++c)
        h->resizeSection(c, width);
    updateGeometries();
}

void TStringGrid::SetColWidth(int col, int width) {
    if (col == 0) {
        fixedColWidth_ = width;
        updateGeometries();
    }
    horizontalHeader()->resizeSection(col, width);
}

int TStringGrid::ColWidth(int col) const {
    return col == 0 ? fixedColWidth_ : horizontalHeader()->sectionSize(col);
}

void TStringGrid::updateGeometries() {
    QTableView::updateGeometries();
    fixedCorner_->setGeometry(0, 0, fixedCol_->width(), fixedRow_->height());
    fixedCorner_->raise();
    // Every layout of the table fits its width, and the vertical bar covers at most the blank
    // end of the last column: no horizontal bar (and no sideways jump) for that.
    QScrollBar* across = horizontalScrollBar();
    if (across->maximum() > 0 &&
        horizontalHeader()->length() - viewport()->width() <=
            style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar()))
        across->setRange(0, 0);
    if (ShowWholeFirstCells())
        viewport()->update();
}

// At the end of its range the view lines the last row up with its bottom edge, which leaves
// part of a row under the header row; like the designed grid, show whole rows (and columns)
// from the top and leave the rest blank. True when that moved the cells.
bool TStringGrid::ShowWholeFirstCells() {
    bool moved = false;
    const auto align = [&moved](const QScrollBar* bar, QHeaderView* header) {
        if (bar->maximum() > 0 && bar->value() == bar->maximum()) {
            const int before = header->offset();
            header->setOffsetToSectionPosition(bar->value());
            moved = moved || header->offset() != before;
        }
    };
    if (verticalScrollMode() == ScrollPerItem)
        align(verticalScrollBar(), verticalHeader());
    if (horizontalScrollMode() == ScrollPerItem)
        align(horizontalScrollBar(), horizontalHeader());
    return moved;
}

// A plain click selects what it hits, also inside a selection, as spreadsheets do. The view
// would keep the whole selection until the editor it opens a moment later, and a Delete in
// that moment would empty every cell of it. Cleared first, the cell is selected by the press
// as any unselected cell is, and no editor follows.
void TStringGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) && selectionModel()) {
        const QModelIndex at = indexAt(event->position().toPoint());
        const QItemSelection selection = selectionModel()->selection();
        const bool several = selection.size() > 1 ||
                             (selection.size() == 1 &&
                              (selection.first().width() > 1 || selection.first().height() > 1));
        if (at.isValid() && several && selectionModel()->isSelected(at))
            selectionModel()->clearSelection();
    }
    QTableView::mousePressEvent(event);
}

void TStringGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (ShowWholeFirstCells())
        viewport()->update();
}

void TStringGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        texts_.clear();
        fixedTexts_.clear();
        fixedRow_->viewport()->update();
        fixedCol_->viewport()->update();
        fixedCorner_->update();
    }
    QTableView::changeEvent(event);
}

int TStringGrid::TextMargin() const {
    return style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
}

QPen TStringGrid::GridPen() const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int hint = style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this);
    return QPen(QColor::fromRgba(static_cast<QRgb>(hint)), 1, gridStyle());
}

// A text laid out as the style lays out an item's text, kept as the glyphs to draw: a table
// holds the same few texts many times, and laying them out is most of the cost of drawing.
struct TStringGrid::CellText {
    QList<QGlyphRun> runs;
    int height = 0;
    qreal width = 0;
};

const TStringGrid::CellText& TStringGrid::Text(const QString& text, int fixedRoom) const {
    const bool fixed = fixedRoom != kNotFixed;
    auto& cache = fixed ? fixedTexts_ : texts_;
    const QString key = fixed ? QString::number(fixedRoom) + u'\n' + text : text;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return **it;
    if (cache.size() > 4096)
        cache.clear();
    QString shown = text;
    shown.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(shown, fixed ? FitFixedFont(font(), text, fixedRoom) : font());
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(layoutDirection());
    option.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout.setTextOption(option);
    auto laid = std::make_shared<CellText>();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(QWIDGETSIZE_MAX);
        line.setPosition(QPointF(0, height));
        height += line.height();
        laid->width = std::max(laid->width, line.naturalTextWidth());
    }
    layout.endLayout();
    laid->height = qRound(height);
    laid->runs = layout.glyphRuns();
    return **cache.insert(key, std::move(laid));
}

// The text where the style puts an item's text: a focus frame's margin in from the left,
// centred in height, clipped by the cell.
void TStringGrid::DrawText(QPainter& painter, const QRect& rect, int margin, const QString& text,
                           int fixedRoom) const {
    const CellText& laid = Text(text, fixedRoom);
    const QPointF at(rect.left() + margin, rect.top() + rect.height() / 2 - laid.height / 2);
    const bool clip = laid.height > rect.height() || margin + laid.width > rect.width();
    // A painter without a clip of its own (the grid's cell loop) gets the cell's clip and loses
    // it again, which costs far less than saving and restoring its whole state.
    const bool unclipped = !painter.hasClipping();
    if (clip && unclipped) {
        painter.setClipRect(rect);
    } else if (clip) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    for (const QGlyphRun& run : laid.runs)
        painter.drawGlyphRun(at, run);
    if (clip && unclipped)
        painter.setClipping(false);
    else if (clip)
        painter.restore();
}

void TStringGrid::SetQuestionColumns(std::function<bool(int col)> question) {
    question_ = std::move(question);
    viewport()->update();
}

bool TStringGrid::CountedMiss(int col, int row) const {
    return row > 0 && IsQuestionColumn(col) && CellEdits::LooksLikeMiss(cells_->Cell(col, row));
}

void TStringGrid::PaintMissCorner(QPainter& painter, const QRect& rect) {
    // A small triangle in the top right corner, as spreadsheets mark a cell with a note.
    const int side = std::clamp(std::min(rect.width(), rect.height()) / 3, 3, 7);
    const QPoint corner = rect.topRight() + QPoint(1, 0);
    const QPoint points[] = {corner, corner - QPoint(side, 0), corner + QPoint(0, side)};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(224, 112, 0));
    painter.drawPolygon(points, 3);
    painter.restore();
}

bool TStringGrid::Cut(const QString& text, int width, int height) const {
    const int margin = TextMargin();
    // As drawn: text past twice the cell's width in characters is never laid out, nor shown.
    if (text.size() > 2 * std::max(width, 1) + 16)
        return true;
    const CellText& laid = Text(text, kNotFixed);
    return laid.height > height || margin + laid.width > width;
}

void TStringGrid::PaintMarkedCorner(QPainter& painter, const QRect& rect) {
    const int side = std::clamp(std::min(rect.width(), rect.height()) / 2, 4, 9);
    const QPoint corner = rect.topLeft();
    const QPoint points[] = {corner, corner + QPoint(side, 0), corner + QPoint(0, side)};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 90, 200));
    painter.drawPolygon(points, 3);
    painter.restore();
}

QString TStringGrid::CellToolTip(int col, int row) const {
    if (row <= 0 || col <= 0 || row >= cells_->RowCount() || col >= cells_->ColCount())
        return {};
    if (const QVariant tip = cells_->data(cells_->index(row, col), Qt::ToolTipRole); tip.isValid())
        return Qt::mightBeRichText(tip.toString())
                   ? Qt::convertFromPlainText(tip.toString(), Qt::WhiteSpaceNormal)
                   : tip.toString();
    if (CountedMiss(col, row))
        return CellEdits::LooksLikeMissTip();
    const QString& text = cells_->Cell(col, row);
    const int gridSize = showGrid() ? 1 : 0;
    if (text.isEmpty() || !Cut(text, columnWidth(col) - gridSize, rowHeight(row) - gridSize))
        return {};
    // A tooltip takes what looks like markup as markup; a team's name is shown as typed.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

int TStringGrid::WidestTextWidth(int col) const {
    if (col <= 0 || col >= cells_->ColCount())
        return 0;
    qreal widest = -1;
    for (int row = 1; row < cells_->RowCount(); ++row) {
        const QString& text = cells_->Cell(col, row);
        if (!text.isEmpty())
            widest = std::max(widest, Text(text, kNotFixed).width);
    }
    if (widest < 0)
        return 0;
    const int gridSize = showGrid() ? 1 : 0;
    return 2 * TextMargin() + static_cast<int>(std::ceil(widest)) + gridSize;
}

bool TStringGrid::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex at = indexAt(help->pos());
    const QString tip = at.isValid() ? CellToolTip(at.column(), at.row()) : QString();
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(at));
    }
    return true;
}

void TStringGrid::PaintFixedCell(QPainter& painter, const QRect& rect, int col, int row) const {
    painter.fillRect(rect, FixedCellColor());
    const QString& text = cells_->Cell(col, row);
    if (text.isEmpty())
        return;
    painter.setPen(palette().color(isEnabled()
                                       ? (isActiveWindow() ? QPalette::Active : QPalette::Inactive)
                                       : QPalette::Disabled,
                                   QPalette::Text));
    if (cells_->Look(col, row) == StringGridModel::CellLook::Struck) {
        // Greyed and struck out, by a line of its own: the text may be drawn smaller.
        painter.setPen(MissTextColor());
        painter.drawLine(rect.left() + 2, rect.center().y(), rect.right() - 2, rect.center().y());
    }
    const int margin = TextMargin();
    DrawText(painter, rect, margin, text, rect.width() - 2 * margin);
}

// The table's cells drawn here rather than each through the delegate, which at a few thousand
// visible cells makes every repaint slow; the current cell and the one under the mouse still
// go through it, for the style's focus frame and hover look.
void TStringGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QHeaderView* across = horizontalHeader();
    const QHeaderView* down = verticalHeader();
    if (across->count() == 0 || down->count() == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int gridSize = showGrid() ? 1 : 0;

    QRect dirty = event->region().boundingRect();
    dirty.setRight(std::min(dirty.right(), across->length() - across->offset() - 1));
    dirty.setBottom(std::min(dirty.bottom(), down->length() - down->offset() - 1));
    if (!dirty.isValid())
        return;
    int left = across->visualIndexAt(dirty.left());
    int right = across->visualIndexAt(dirty.right());
    int top = down->visualIndexAt(dirty.top());
    int bottom = down->visualIndexAt(dirty.bottom());
    if (left == -1)
        left = 0;
    if (right == -1)
        right = across->count() - 1;
    if (bottom == -1)
        bottom = down->count() - 1;
    if (top == -1 || top > bottom)
        return;

    const QModelIndex current = currentIndex();
    const bool focus = current.isValid() && (hasFocus() || viewport()->hasFocus());
    QModelIndex hover;
    if (viewport()->underMouse())
        hover = indexAt(viewport()->mapFromGlobal(QCursor::pos()));
    const QItemSelection selection =
        selectionModel() ? selectionModel()->selection() : QItemSelection();
    const auto selected = [&selection](int row, int col) {
        for (const QItemSelectionRange& r : selection)
            if (row >= r.top() && row <= r.bottom() && col >= r.left() && col <= r.right())
                return true;
        return false;
    };

    QPalette::ColorGroup cg =
        (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (cg == QPalette::Normal && !(option.state & QStyle::State_Active))
        cg = QPalette::Inactive;
    const QBrush highlight = option.palette.brush(cg, QPalette::Highlight);
    const QPen textPen(option.palette.color(cg, QPalette::Text));
    const QPen selectedPen(option.palette.color(cg, QPalette::HighlightedText));
    const int margin = TextMargin();
    struct Column {
        int col;
        int x;
        int width;
        bool question;
    };
    std::vector<Column> columns;
    for (int v = left; v <= right; ++v) {
        const int col = across->logicalIndex(v);
        if (!across->isSectionHidden(col))
            columns.push_back({col, columnViewportPosition(col), columnWidth(col) - gridSize,
                               IsQuestionColumn(col)});
    }
    const QPen missPen(MissTextColor());
    std::vector<int> rowLines;
    bool selectedPenSet = false;
    painter.setPen(textPen);
    for (int vr = top; vr <= bottom; ++vr) {
        const int row = down->logicalIndex(vr);
        if (down->isSectionHidden(row))
            continue;
        const int rowY = rowViewportPosition(row);
        const int rowH = rowHeight(row) - gridSize;
        rowLines.push_back(rowY + rowH);
        for (const Column& c : columns) {
            const int col = c.col;
            const QRect rect(c.x, rowY, c.width, rowH);
            const bool isSelected = selected(row, col);
            const bool isCurrent = focus && row == current.row() && col == current.column();
            const bool isHover = hover.isValid() && row == hover.row() && col == hover.column();
            if (isCurrent || isHover || row == 0 || col == 0) {
                painter.save();
                if (row == 0 || col == 0) {
                    PaintFixedCell(painter, rect, col, row);
                } else {
                    const QModelIndex index = cells_->index(row, col);
                    QStyleOptionViewItem opt = option;
                    opt.rect = rect;
                    if (isSelected)
                        opt.state |= QStyle::State_Selected;
                    if (isHover)
                        opt.state |= QStyle::State_MouseOver;
                    if (isCurrent)
                        opt.state |= QStyle::State_HasFocus;
                    opt.palette.setCurrentColorGroup(QPalette::Normal);
                    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &opt, &painter, this);
                    itemDelegateForIndex(index)->paint(&painter, opt, index);
                }
                painter.restore();
                continue;
            }
            if (isSelected)
                painter.fillRect(rect, highlight);
            const bool marked =
                c.question && cells_->Look(col, row) == StringGridModel::CellLook::Marked;
            if (marked) {
                if (!isSelected)
                    painter.fillRect(rect, MarkedCellColor());
                PaintMarkedCorner(painter, rect);
            }
            const QString& text = cells_->Cell(col, row);
            if (text.isEmpty())
                continue;
            // Characters are hardly ever narrower than a pixel: what lies past twice the cell's
            // width in characters cannot show, and is not laid out.
            const qsizetype shown = 2 * std::max(rect.width(), 1) + 16;
            if (c.question && CellEdits::LooksLikeMiss(text)) {
                // Greyed like a miss, marked as counted; the pen goes back for the next cell.
                painter.setPen(isSelected ? selectedPen : missPen);
                DrawText(painter, rect, margin, text.size() > shown ? text.left(shown) : text,
                         kNotFixed);
                PaintMissCorner(painter, rect);
                painter.setPen(selectedPenSet ? selectedPen : textPen);
                continue;
            }
            if (isSelected != selectedPenSet) {
                painter.setPen(isSelected ? selectedPen : textPen);
                selectedPenSet = isSelected;
            }
            DrawText(painter, rect, margin, text.size() > shown ? text.left(shown) : text,
                     kNotFixed);
        }
    }

    if (!gridSize)
        return;
    const QPen pen = GridPen();
    if (pen.style() == Qt::SolidLine) {
        // The same pixels as the pen's one-pixel lines, filled as rectangles: the raster engine
        // strokes a few hundred lines much more slowly than it fills them.
        const QColor color = pen.color();
        for (const int y : rowLines)
            painter.fillRect(QRect(QPoint(dirty.left(), y), QPoint(dirty.right(), y)), color);
        for (const Column& c : columns) {
            const int x = c.x + c.width;
            painter.fillRect(QRect(QPoint(x, dirty.top()), QPoint(x, dirty.bottom())), color);
        }
        return;
    }
    painter.setPen(pen);
    for (const int y : rowLines)
        painter.drawLine(QLineF(dirty.left(), y, dirty.right(), y).translated(0.5, 0.5));
    for (const Column& c : columns)
        painter.drawLine(
            QLineF(c.x + c.width, dirty.top(), c.x + c.width, dirty.bottom()).translated(0.5, 0.5));
}
