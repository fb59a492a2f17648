// The converter's About window.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class TImage;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QFrame* Panel1;
    TImage* ProgramIcon;
    QLabel* ProductName;
    QLabel* Vers;
    QLabel* Comments;
    QLabel* Comments2;
    QPushButton* OKButton;

    // Escape and a close request lead back to the main window, as OK does.
    void reject() override;

public slots:
    void FormCreate();
    void OKButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TAboutBox* AboutBox;
