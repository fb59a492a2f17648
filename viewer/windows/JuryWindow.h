// The jury window (FrmJury): the disputed answers grouped by question and wording, and the
// removed questions, with the jury's rulings and comments.
#pragma once

#include "Jury.h"

#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class Tournament;

class TFrmJury : public QWidget {
    Q_OBJECT
public:
    TFrmJury(Tournament& doc, QWidget* owner);

    QTableView* SGdJury;
    QPushButton* SpBAccept;
    QPushButton* SpBDecline;
    QPushButton* SpBUndo;
    QLineEdit* EdtComment;
    QLabel* LblComment;

    // The rows as shown, in SGdJury's order.
    const std::vector<JuryRow>& Rows() const { return rows_; }
    // Rebuilt from the document, the current row kept where it can be.
    void Refresh();
    // The earlier tours' rows read again from their files.
    void ReloadEarlier();

public slots:
    void AcceptClick();
    void DeclineClick();

signals:
    // A ruling could not count the table: the text for the window's box.
    void Refused(const QString& text, const QString& caption);

private:
    void Rule(TourJury::Verdict verdict);
    void CurrentRowChanged();
    void CommentEdited();
    const JuryRow* Current() const;

    Tournament& doc_;
    QStandardItemModel* model_;
    std::vector<JuryRow> rows_;
    std::vector<JuryRow> earlier_; // the earlier tours', as their files hold them
    int tours_ = 1;                // the tour on screen's place in the evening
    bool refreshQueued_ = false;
};
