// Answers the modal boxes and dialogs a command opens, and records what they said.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

struct SeenModal {
    QString className;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QString informativeText{};
    // Every label of the box shows its text as written, never as markup.
    bool plainText = true;
};

// A message box as one line, to compare whole: icon, caption, text, number of buttons.
inline QString Describe(const SeenModal& box) {
    // One arg() for all: a text holding "%1" must not take the next value's place.
    return QStringLiteral("%1|%2|%3|%4 button(s)")
        .arg(QString::number(int(box.icon)), box.title, box.text, QString::number(box.buttons));
}

class ModalHelper : public QObject {
public:
    using Answer = std::function<void(QWidget*)>;

    ModalHelper() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &ModalHelper::Poll);
        timer_.start();
    }

    // The next modal widget gets `answer`; without one, a message box is accepted and a
    // dialog cancelled.
    void Then(Answer answer) { answers_.push_back(std::move(answer)); }
    void ThenChooseFile(const QString& path) {
        Then([path](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            QVERIFY2(d, "expected a file dialog");
            // A shown dialog leaves a focused name box alone in selectFile(): take the focus
            // away, and type the name as well.
            if (QWidget* focused = d->focusWidget())
                focused->clearFocus();
            d->selectFile(path);
            if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(path);
            static_cast<QDialog*>(d)->accept(); // QFileDialog::accept() is protected
        });
    }
    void ThenCancel() {
        Then([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    }
    // Clicks a button of a message box, as the answer to a question (Yes, No).
    void ThenPress(QMessageBox::StandardButton button) {
        Then([button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY2(box && box->button(button), "expected a message box with that button");
            box->button(button)->click();
        });
    }

    std::vector<SeenModal> seen;

    // Only message boxes (file dialogs left out).
    std::vector<SeenModal> Messages() const {
        std::vector<SeenModal> out;
        for (const auto& s : seen)
            if (s.className == QLatin1String("QMessageBox"))
                out.push_back(s);
        return out;
    }

private:
    void Poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == last_)
            return;
        last_ = w;
        SeenModal s;
        s.className = QString::fromLatin1(w->metaObject()->className());
        s.title = w->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            s.text = box->text();
            s.icon = box->icon();
            s.buttons = static_cast<int>(box->buttons().size());
            s.informativeText = box->informativeText();
            for (const QLabel* label : box->findChildren<QLabel*>())
                s.plainText = s.plainText && label->textFormat() == Qt::PlainText;
        }
        seen.push_back(s);
        // Boxes show file names and texts from files: one that would read them as markup fails
        // the test that meets it (and is still answered, so the test goes on).
        if (!s.plainText)
            QTest::qFail(
                qPrintable(QStringLiteral("a message box reads its text as markup: ") + s.text),
                __FILE__, __LINE__);
        Answer a;
        if (!answers_.empty()) {
            a = std::move(answers_.front());
            answers_.pop_front();
        }
        QTimer::singleShot(0, w, [w, a] {
            if (a)
                a(w);
            else if (auto* box = qobject_cast<QMessageBox*>(w))
                box->accept();
            else if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        });
    }

    QTimer timer_;
    QPointer<QWidget> last_; // null once that box is gone, so a new box at its address counts
    std::deque<Answer> answers_;
};
