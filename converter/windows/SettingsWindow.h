// The converter's settings window: the separator of team lines and the file that keeps it.
#pragma once

#include <QWidget>

class QGroupBox;
class QRadioButton;
class QToolButton;

class TFrmTun : public QWidget {
    Q_OBJECT
public:
    explicit TFrmTun(QWidget* parent = nullptr);

    QGroupBox* GBx;
    QRadioButton* RBTab;
    QRadioButton* RBProbel;
    QToolButton* SpBOK;

    // Plivex.ini beside the executable.
    static QString SettingsFileName();

public slots:
    void FormCreate();
    void SpBOKClick();

protected:
    void closeEvent(QCloseEvent* event) override;
};

extern TFrmTun* FrmTun;
