// The question-table window: the evening's tour files, the rating site's template, the teams
// matched to it, and the table written for the site.
#pragma once

#include "RatingTable.h"

#include <QHash>
#include <QWidget>
#include <memory>
#include <vector>

class QFileDialog;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStyle;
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
    // The evening's standings instead of the question table: a page, a PDF or a CSV.
    QRadioButton* RBResults;
    QTableWidget* SGdMatch;
    QPushButton* SpBMakeRating;
    QFileDialog* OpenToursDg;
    QFileDialog* OpenTemplateDg;
    QFileDialog* SaveRatingDg;

    // The plan the match view shows: the tours in list order, matched to the template, with
    // the user's choices for the teams the template did not match by itself.
    const RatingPlan& Plan() const { return plan_; }

    // What the dialogs' choices lead to: tour files added to the list (a refused file named, a
    // cut-off one asked about), and a template read from `path` put in place.
    void AddTourFiles(const QStringList& paths);
    void UseTemplate(RatingTemplate tmpl, const QString& path);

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
    // The chosen rows put into the plan; true per team whose chosen row the template lost.
    std::vector<bool> ApplyChoices(RatingPlan& plan) const;
    void MoveCurrent(int by);
    // The columns fitted to the view's width (FitColumns), again whenever the view's size changes.
    void FitColumns();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // True when `path` may be written: no such file, or the user agrees to replace it.
    bool ReplaceAgreed(const QString& path) const;
    // The output file as the box holds it, typed or chosen, put into outPath_; false, with the
    // user told why, when there is none to write.
    bool TakeTypedOutPath();
    // The evening's results into outPath_, by its extension, and the box that says so.
    void WriteEveningResults(const QStringList& incomplete);

    // A row chosen by hand, kept as the row's ID and name so that it survives a template that
    // gained or lost other rows; both empty for "not in the template".
    struct Choice {
        QString Id;
        QString Name;
    };

    QHash<QString, RatingTour> tours_; // read when added, by path
    // Shared with the drop-downs, which list its rows; the plan holds a copy.
    std::shared_ptr<const RatingTemplate> template_ = std::make_shared<const RatingTemplate>();
    QString templatePath_;
    QString outPath_;
    QHash<QString, Choice> choices_; // by TeamKey(the team's name)
    RatingPlan plan_;
    std::vector<std::vector<int>> likely_; // per team of the plan: rows to offer first
    std::vector<bool> lost_;               // per team of the plan: its chosen row is gone
    QHash<int, QList<int>> rowUsers_;      // template row -> the teams of the plan given it
    std::unique_ptr<QStyle> listStyle_;    // the drop-downs' style
};

extern TFrmRating* FrmRating;
