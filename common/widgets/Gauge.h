// The pie gauge.
#pragma once

#include <QColor>
#include <QWidget>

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
