// Small widgets both programs need: a clickable picture, the string grid, up-down arrows,
// the pie gauge, and the validator that keeps editors to the code page.
#pragma once

#include <QColor>
#include <QHash>
#include <QLabel>
#include <QTableView>
#include <QValidator>
#include <memory>

class QHeaderView;
class QLineEdit;
class QToolButton;
class StringGridModel;

// Accepts only text that Windows-1251 can hold.
class CodePageValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// A picture stretched to the control; a left click emits clicked().
class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The string grid: row 0 and column 0 are fixed cells, every row the same height. The model
// holds every cell; the view scrolls rows 1.. and columns 1.. while two strips beside it keep
// the header row and the place column in place. Column widths: a default for all columns,
// then widths of their own.
class TStringGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int DefaultColWidth READ DefaultColWidth WRITE SetDefaultColWidth)
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight)
public:
    explicit TStringGrid(QWidget* parent = nullptr);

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

signals:
    // A mouse press on the fixed cell of `row` in column 0; the current cell stays.
    void FixedColumnPressed(int row);

protected:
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

    StringGridModel* cells_;
    QHeaderView* fixedRow_;
    QHeaderView* fixedCol_;
    QWidget* fixedCorner_;
    int defaultColWidth_ = 22;
    int fixedColWidth_ = 22;
    // Texts laid out as the style lays out an item's text, by text (and, for fixed cells,
    // the room they have), for the current font: a table holds the same few texts many times.
    mutable QHash<QString, std::shared_ptr<const CellText>> texts_;
    mutable QHash<QString, std::shared_ptr<const CellText>> fixedTexts_;
};

// Up-down arrows bound to a read-only box that shows their position at once. No wrap-around.
// The box takes the arrow, page, Home and End keys and the mouse wheel, as the arrows do.
class TUpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Position READ Position WRITE SetPosition NOTIFY PositionChanged)
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
public:
    TUpDown(QLineEdit* associate, int min, int max, int position, QWidget* parent = nullptr);

    int Position() const { return position_; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetPosition(int position); // clamped to Min..Max
    static constexpr int PageStep = 10;
    void SetMin(int min);
    void SetMax(int max);

signals:
    void PositionChanged(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Show();

    QLineEdit* associate_;
    int wheelDelta_ = 0;
    QToolButton* up_;
    QToolButton* down_;
    int min_;
    int max_;
    int position_;
};

// The pie gauge: a disc in BackColor outlined in ForeColor, and a sector in ForeColor from
// the top, clockwise, over the whole-number percentage of Progress within MinValue..MaxValue.
class TGauge : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Progress READ Progress WRITE SetProgress)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
public:
    explicit TGauge(QWidget* parent = nullptr);

    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    int Progress() const { return progress_; }
    QColor ForeColor() const { return fore_; }
    QColor BackColor() const { return back_; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    void SetProgress(int v); // kept within MinValue..MaxValue
    void SetForeColor(const QColor& c);
    void SetBackColor(const QColor& c);
    int PercentDone() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int min_ = 0;
    int max_ = 100;
    int progress_ = 0;
    QColor fore_ = Qt::black;
    QColor back_ = Qt::white;
};

// A font of the designed face ("MS Sans Serif", whatever stands in for it), sized in pixels.
QFont DesignFont(int pixels, bool bold);

void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);

// A fading window's alpha blending (on, value 0..255) as its opacity.
void ApplyAlphaBlend(QWidget* window, bool on, int value);

// A colour value as stored in settings (red + 256 * green + 65536 * blue) and back.
QColor ColorFromValue(qint32 value);
qint32 ValueFromColor(const QColor& color);
