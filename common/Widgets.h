// Small widgets both programs need: a clickable picture, the string grid, up-down arrows,
// the pie gauge, and the validator that keeps editors to the code page.
#pragma once

#include <QColor>
#include <QLabel>
#include <QTableView>
#include <QValidator>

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

// The string grid: row 0 and column 0 are fixed cells, every row the same height, the view's
// own header bars hidden. Column widths: a default for all columns, then widths of their own.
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

private:
    StringGridModel* cells_;
    int defaultColWidth_ = 22;
};

// Up-down arrows bound to a read-only box that shows their position at once. No wrap-around.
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
    void SetMin(int min);
    void SetMax(int max);

signals:
    void PositionChanged(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();

    QLineEdit* associate_;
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
