// The shootout window: the teams of the first open shootout, put in the order of their places.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class TFrmShootout : public QDialog {
    Q_OBJECT
public:
    explicit TFrmShootout(QWidget* parent = nullptr);
    ~TFrmShootout() override;

    // The tied teams, one item each, in table order.
    void ShowTeams(const QStringList& names);
    // The order the list shows now.
    QStringList Order() const;

    QListWidget* LBxShootout;
    QPushButton* SpBUp;
    QPushButton* SpBDown;
    QPushButton* SpBOk;
    QPushButton* SpBCancel;

public slots:
    void UpClick();
    void DownClick();
    // Fixes the order shown as the shootout's result, through the main window's document.
    void OkClick();

private:
    void Move(int by);
};

extern TFrmShootout* FrmShootout;
