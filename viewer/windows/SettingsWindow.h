// The settings window: tournament texts, counts, ordering and window colour.
#pragma once

#include "ViewerSettings.h"

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QCheckBox;
class QLabel;
class QSpinBox;
class QColorDialog;
class QComboBox;
class QSpinBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScreen;
class QScrollArea;
class TUpDown;

// What the settings window edits and hands back: the window that opens it (its parent).
class SettingsOwner {
public:
    virtual ~SettingsOwner() = default;
    // The values in force: the table's counts and first question number, the headings, the
    // colour and the orderings.
    virtual ViewerSettings SettingsInForce() const = 0;
    // Writes and applies values the operator saved; false when the operator then declined
    // (the settings window stays open). Raises what the write raises.
    virtual bool TakeSettings(const ViewerSettings& chosen) = 0;
    // The settings window has been left: the owner takes the focus back.
    virtual void SettingsWindowLeft() = 0;
};

class TFrmTuning : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool AlphaBlend READ AlphaBlend WRITE SetAlphaBlend)
    Q_PROPERTY(int AlphaBlendValue READ AlphaBlendValue WRITE SetAlphaBlendValue)
public:
    explicit TFrmTuning(QWidget* parent = nullptr);

    // The window's outer frame as designed, its place counted from the top-left corner of the
    // available area of the screen it opens on.
    static constexpr QRect DesignedFrame{323, 76, 452, 665};
    // The room the two group boxes take, and Panel1's designed top: with less height than
    // that, the group boxes scroll and Panel1 with the leave buttons stays in sight below them.
    static constexpr QSize ContentsSize{433, 553};
    static constexpr int PanelTop = 560;

    // `frame` made no larger than `available` and then moved into it.
    static QRect FitWithin(const QRect& frame, const QRect& available);

    // Controls, named as designed.
    QGroupBox* GroupBox1;
    QLineEdit* LENameTour;
    QLineEdit* LEDopInf;
    QLineEdit* LELink;
    QLineEdit* LEColCom;
    TUpDown* UpDownKolCom;
    QLineEdit* LEAmountQ;
    TUpDown* UpDown;
    QPushButton* SpBColor;
    QGroupBox* GBxAppl;
    QGroupBox* GBxSort;
    QRadioButton* RBQ;
    QRadioButton* RBRat;
    QGroupBox* GBxNoFirst;
    QComboBox* CBxNumQ;
    QGroupBox* GBxInTable;
    QRadioButton* RBInPosition;
    QRadioButton* RBInNomber;
    // The table's places by the total of all tours, as the hall screen has them.
    QCheckBox* ChBPlacesByTotal;
    // Beside GBxInTable: the prize places, and what breaks a tie on the total.
    QGroupBox* GBxPrizes;
    QSpinBox* SpEPrizes;
    QComboBox* CBxTieBreak;
    // The port of the standings for the players' phones.
    QFrame* PnlWebPort;
    QLabel* LblWebPort;
    QSpinBox* SpEWebPort;
    // Holds GroupBox1 and GBxAppl at their designed places, and scrolls them where the screen
    // is too small for the window.
    QScrollArea* ScrollBox1;
    QFrame* Panel1;
    QPushButton* SBSaveExit;
    QPushButton* SpBVithoutSaving;
    QColorDialog* ColorDlg;

    bool AlphaBlend() const { return alphaBlend_; }
    int AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlend(bool on);
    void SetAlphaBlendValue(int value);

    // Fills the controls from the owner's values in force, as each opening does.
    void ShowValuesInForce();
    // Every value but the colour, which stays as chosen (ChosenColor).
    void ShowValues(const ViewerSettings& inForce);
    qint32 ChosenColor() const { return chosenColor_; }

public slots:
    void FormCreate();
    void SpBColorClick();
    void SBSaveExitClick();
    void SpBVithoutSavingClick();

protected:
    // The window is left only through its two buttons; Esc is "Не сохранять изменения".
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void ReturnToMainWindow();
    // Puts the frame within the available area of the screen the window opens on: at the
    // designed place the first time there, else where it was left; smaller where it must be.
    void FitToScreen();
    // Once the frame is known (X11: when the window manager has framed the window), again.
    void FitToNewFrame();
    QMargins FrameMargins() const;
    // The height of ScrollBox1, and so Panel1's top, in a client area `clientHeight` high.
    int ControlsHeight(int clientHeight) const;
    void PlaceControls();

    // The owner's values, or the defaults without one; a save starts from them.
    ViewerSettings ValuesInForce() const;

    SettingsOwner* owner_ = nullptr;
    // The colour as the dialog holds it: from the settings at first, then each confirmed
    // choice, kept over reopenings until a save applies it.
    qint32 chosenColor_ = DesignColor;
    bool alphaBlend_ = true;
    int alphaBlendValue_ = 0;
    // The arrows' positions when the window was filled: left there, a count is not changed.
    int shownTeams_ = 0;
    int shownQuestions_ = 0;
    // The screen it opens on, the one it was last fitted to, and the frame's margins then.
    QPointer<QScreen> screen_;
    QPointer<QScreen> fittedTo_;
    QMargins margins_;
    bool fitting_ = false;
};

extern TFrmTuning* FrmTuning;
