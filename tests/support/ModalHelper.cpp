#include "ModalHelper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

SeenModal NoteBox(const QString& caption, const QString& text) {
    return {QStringLiteral("QMessageBox"), caption, text, QMessageBox::NoIcon, 1};
}

SeenModal QuestionBox(const QString& caption, const QString& text) {
    return {QStringLiteral("QMessageBox"), caption, text, QMessageBox::Question, 2};
}

SeenModal ErrorBox(const QString& program, const QString& message) {
    return {QStringLiteral("QMessageBox"), program, message + u'.', QMessageBox::Critical, 1};
}

SeenModal FileDialog(const QString& objectName, const QString& caption) {
    SeenModal d;
    d.className = QStringLiteral("QFileDialog");
    d.title = caption;
    d.objectName = objectName;
    return d;
}

QString Describe(const SeenModal& modal) {
    if (modal.className != QLatin1String("QMessageBox"))
        return modal.className + u'|' + modal.objectName + u'|' + modal.title;
    // One arg() for all: a text holding "%1" must not take the next value's place.
    return QStringLiteral("%1|%2|%3|%4|%5 button(s)")
        .arg(modal.className, QString::number(int(modal.icon)), modal.title, modal.text,
             QString::number(modal.buttons));
}

QStringList DescribeAll(const std::vector<SeenModal>& modals) {
    QStringList out;
    for (const SeenModal& m : modals)
        out << Describe(m);
    return out;
}

ModalHelper::ModalHelper() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &ModalHelper::Poll);
    timer_.start();
}

void ModalHelper::ThenChooseFile(const QString& path) {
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

void ModalHelper::ThenCancel() {
    Then([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
}

void ModalHelper::ThenPress(QMessageBox::StandardButton button) {
    Then([button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY2(box && box->button(button), "expected a message box with that button");
        box->button(button)->click();
    });
}

std::vector<SeenModal> ModalHelper::Messages() const {
    std::vector<SeenModal> out;
    for (const auto& s : seen)
        if (s.className == QLatin1String("QMessageBox"))
            out.push_back(s);
    return out;
}

void ModalHelper::Poll() {
    // A dialog kept for the run may be shown twice in a row: once hidden, it counts as gone.
    if (last_ && !last_->isVisible())
        last_ = nullptr;
    std::erase_if(shown_, [](const QPointer<QWidget>& p) { return !p || !p->isVisible(); });
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == last_)
        return;
    const bool before = std::find(shown_.begin(), shown_.end(), w) != shown_.end();
    if (before && again_ != w) {
        again_ = w;
        return;
    }
    again_ = nullptr;
    last_ = w;
    if (!before)
        shown_.emplace_back(w);
    SeenModal s;
    s.className = QString::fromLatin1(w->metaObject()->className());
    s.title = w->windowTitle();
    s.objectName = w->objectName();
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
