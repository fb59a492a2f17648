// The About window, which also stands as the splash window while the main window fades in.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class TImage;

// The opacity last given to the fading windows.
extern quint8 FadeLevel;

class TAboutBox : public QWidget {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // Controls, named as designed.
    QFrame* Panel1;
    TImage* ProgramIcon;
    QLabel* ProductName;
    QLabel* Ver;
    QLabel* Copyright;
    QLabel* Comments;
    QLabel* HyperLink;
    QLabel* PONT;
    QPushButton* OKButton;
    QTimer* Tm;

public slots:
    void FormCreate();
    void TmTimer();
    void OKButtonClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

extern TAboutBox* AboutBox;
