// The question-table window: the evening's tour files, the rating site's template, the teams
// matched to it, and the table written for the site.
#pragma once

#include "RatingTable.h"

#include <QHash>
#include <QWidget>

class QFileDialog;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TFrmRating : public QWidget {
    Q_OBJECT
public:
    explicit TFrmRating(QWidget* parent = nullptr);
    ~TFrmRating() override;

    QListWidget* LBxTours;
    QPushButton* SpBAddTour;
    QPushButton* SpBTourUp;
    QPushButton* SpBTourDown;
    QPushButton* SpBRemoveTour;
    QLineEdit* EdtTemplate;
    QPushButton* SpBTemplate;
    QPushButton* SpBNoTemplate;
    QLineEdit* EdtRatingOut;
    QPushButton* SpBRatingOut;
    QRadioButton* RBAllQuestions;
    QRadioButton* RBByTours;
    QTableWidget* SGdMatch;
    QPushButton* SpBMakeRating;
    QFileDialog* OpenToursDg;
    QFileDialog* OpenTemplateDg;
    QFileDialog* SaveRatingDg;

    // The plan the match view shows: the tours in list order, matched to the template, with
    // the user's choices for the teams the template did not match by itself.
    const RatingPlan& Plan() const { return plan_; }

public slots:
    void SpBAddTourClick();
    void SpBTourUpClick();
    void SpBTourDownClick();
    void SpBRemoveTourClick();
    void SpBTemplateClick();
    void SpBNoTemplateClick();
    void SpBRatingOutClick();
    void SpBMakeRatingClick();

private:
    void CreateControls();
    QStringList TourPaths() const;
    // Plans again from the tours read and the template, and shows the match.
    void Refresh();
    void ShowMatch();
    void ApplyChoices(RatingPlan& plan) const;
    void MoveCurrent(int by);

    QHash<QString, RatingTour> tours_; // read when added, by path
    RatingTemplate template_;
    QString templatePath_;
    QString outPath_;
    QHash<QString, int> choices_; // MatchKey of a team -> the row chosen for it (-1: none)
    RatingPlan plan_;
};

extern TFrmRating* FrmRating;
