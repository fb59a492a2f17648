// The settings window: tournament texts, counts, ordering and window colour.
#pragma once

#include <QWidget>

class QColorDialog;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TUpDown;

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
    QFrame* Panel1;
    QPushButton* SBSaveExit;
    QPushButton* SpBVithoutSaving;
    QColorDialog* ColorDlg;

    bool AlphaBlend() const { return alphaBlend_; }
    int AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlend(bool on);
    void SetAlphaBlendValue(int value);

    // Fills the controls from the values in force and the table's counts, as each opening does.
    void ShowValuesInForce();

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

    bool alphaBlend_ = true;
    int alphaBlendValue_ = 0;
    // The arrows' positions when the window was filled: left there, a count is not changed.
    int shownTeams_ = 0;
    int shownQuestions_ = 0;
};

extern TFrmTuning* FrmTuning;
