// Answers the modal boxes and dialogs a command opens, and records what they said.
#pragma once

// The tests that use it work with these widgets and with Qt Test: they come along.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

struct SeenModal {
    QString className;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QString informativeText{};
    // Every label of the box shows its text as written, never as markup.
    bool plainText = true;
    QString objectName{};
};

// The three kinds of message box the programs show, as they are seen.
SeenModal NoteBox(const QString& caption, const QString& text);     // no icon, Ok
SeenModal QuestionBox(const QString& caption, const QString& text); // Yes and No
// The program-wide error box: the program's name as caption, the message ending in a full stop.
SeenModal ErrorBox(const QString& program, const QString& message);
// A file dialog by its object name (SaveDlg, OpenDlg, ...) and caption.
SeenModal FileDialog(const QString& objectName, const QString& caption);

// The one way to compare what was seen, as one line: the class, then for a message box its
// icon, caption, text and number of buttons, for any other modal window its object name and
// caption.
QString Describe(const SeenModal& modal);
QStringList DescribeAll(const std::vector<SeenModal>& modals);

class ModalHelper : public QObject {
public:
    using Answer = std::function<void(QWidget*)>;

    ModalHelper();

    // The next modal widget gets `answer`; without one, a message box is accepted and a
    // dialog cancelled.
    void Then(Answer answer) { answers_.push_back(std::move(answer)); }
    void ThenChooseFile(const QString& path);
    void ThenCancel();
    // Clicks a button of a message box, as the answer to a question (Yes, No).
    void ThenPress(QMessageBox::StandardButton button);

    std::vector<SeenModal> seen;

    // Only message boxes (file dialogs left out).
    std::vector<SeenModal> Messages() const;

private:
    void Poll();

    QTimer timer_;
    QPointer<QWidget> last_; // null once that box is gone, so a new box at its address counts
    // Recorded and still shown. A dialog that asked a question of its own is active again when
    // that box closes: it counts again (No keeps a save dialog open) only if it is still active
    // at the next look, as one that the answer closes is gone by then.
    std::vector<QPointer<QWidget>> shown_;
    QPointer<QWidget> again_;
    std::deque<Answer> answers_;
};
