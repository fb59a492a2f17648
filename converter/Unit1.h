// The converter's main window: the two file names, the convert command and the menu.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <QString>

class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QToolButton;

class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);

    // The window's outer frame as designed.
    static constexpr QRect DesignedFrame{397, 293, 283, 186};

    // Controls, named as designed.
    QLabel* LBLFILE;
    QLineEdit* EdtTourFile;
    QToolButton* SpBTourFile;
    QLabel* LbLOut;
    QLineEdit* EdtOutFile;
    QToolButton* SpBOut;
    QToolButton* SpBConvert;
    QFileDialog* OpenDg;
    QFileDialog* SaveDg;
    QMenuBar* MainMenu1;
    QMenu* NFile;
    QAction* NExit;
    QAction* NTuning;
    QAction* NAbutPro;

    // Writes the text form of the tournament file `tour` to `out`, with the separator of the
    // settings in force when it starts. Raises ESameFile or EInOutError.
    void ConvertTourToText(const QString& tour, const QString& out);

public slots:
    void SpBTourFileClick();
    void SpBOutClick();
    void SpBConvertClick();
    void NExitClick();
    void NTuningClick();
    void NAbutProClick();

private:
    void CreateControls();
    void CreateMenu();
    // Runs the dialog; an accepted name goes to `name` and `box`, a cancel keeps both.
    void ChooseFile(QFileDialog* dialog, QLineEdit* box, QString& name);

    QString tourName_; // the names last accepted in OpenDg and SaveDg
    QString outName_;
};

extern TFrmMain* FrmMain;
