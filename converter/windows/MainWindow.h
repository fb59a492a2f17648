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
    QAction* NRating;
    QAction* NExit;
    QAction* NTuning;
    QAction* NAbutPro;

    // Writes the text form of the tournament file `tour` to `out`, with the separator of the
    // settings in force when it starts. Raises ESameFile or EInOutError. False when the
    // operator declined to convert a file cut off early; nothing is written then.
    bool ConvertTourToText(const QString& tour, const QString& out);

public slots:
    void SpBTourFileClick();
    void SpBOutClick();
    void SpBConvertClick();
    void NRatingClick();
    void NExitClick();
    void NTuningClick();
    void NAbutProClick();

private:
    void CreateControls();
    void CreateMenu();
    // Runs the dialog; an accepted name goes into `box`, a cancel keeps it.
    void ChooseFile(QFileDialog* dialog, QLineEdit* box);
    static QString TypedPath(const QLineEdit* box);
    // The output name in its box, ".txt" added when it has no extension.
    QString OutputPath() const;
    // `path` with ".txt" when its name has no extension and no file has exactly that name.
    static QString WithTextExtension(const QString& path);

    QString lastFolder_; // where either dialog last accepted a file
};

extern TFrmMain* FrmMain;
