// Up-down arrows beside a box.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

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
