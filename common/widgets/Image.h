// A clickable picture.
#pragma once

#include <QLabel>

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
