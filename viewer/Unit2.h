// The About window, which also stands as the splash window while the main window fades in.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The opacity last given to the fading windows.
extern quint8 FadeLevel;

class TAboutBox : public QWidget {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* Ver;
    QPushButton* OKButton;
    QTimer* Tm;

public slots:
    void FormCreate();
    void TmTimer();
    void OKButtonClick();
};

extern TAboutBox* AboutBox;
