// The settings window: tournament texts, counts, ordering and window colour.
#pragma once

#include "ViewerSettings.h"

#include <QWidget>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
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
    // The window is left only through its two buttons.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void ReturnToMainWindow();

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
};

extern TFrmTuning* FrmTuning;
