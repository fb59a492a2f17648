// The jury through the main window: the jury menu, a disputed answer marked with F4, the jury
// window's rulings, removed questions, undo from the table and the window, the hall's line.
#include "AllWindows.h"
#include "GridEditing.h"
#include "HallWindow.h"
#include "JuryWindow.h"
#include "ModalHelper.h"
#include "ScoreSheet.h"
#include "Standings.h"
#include "StringGrid.h"
#include "Tournament.h"
#include "ViewerFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Question n, counted from 0, sits in column Q0 + n, so with three questions the marks fill Q0 to
// Q0 + 2 and the three sums follow in Q0 + 3 to Q0 + 5.
constexpr int Q0 = ScoreSheet::FirstQuestionCol;

// Three teams, three questions: A took 1 and 2, B took 1, C nothing.
std::unique_ptr<TFrmMain> ThreeTeams() {
    // The settings must be on disk before the window is made. VisualSorted=0 keeps each team in
    // its row through a count, which lets the tests name A, B and C by rows 1, 2 and 3.
    WriteSettings({"[Main]", "ComAmount=3", "AmountQ=3", "SortedOnPoints=1", "VisualSorted=0"});
    auto w = NewMainWindow();
    const QStringList names{"A", "B", "C"};
    for (int r = 1; r <= 3; ++r) {
        SetCell(1, r, QString::number(r));
        SetCell(2, r, names[r - 1]);
    }
    SetCell(Q0, 1, QStringLiteral("1"));
    SetCell(Q0 + 1, 1, QStringLiteral("1"));
    SetCell(Q0, 2, QStringLiteral("1"));
    // Whatever the setup left in the history is dropped, so that each Ctrl+Z in a test meets only
    // steps the test made itself.
    w->Document().History().clear();
    return w;
}

// F4's dialog answered with `text` (or cancelled for a null text).
void Dispute(TFrmMain* w, int col, int row, const QString& text) {
    // The command works on the current cell, so the cell is chosen first; the model index takes
    // row before column, the reverse of this helper's arguments.
    w->SGd->setCurrentIndex(w->Cells().index(row, col));
    // The answer is queued before the trigger, because the dialog opens and closes inside
    // trigger() and no line here runs while it is up.
    ModalHelper modal;
    modal.Then([text](QWidget* box) {
        auto* dialog = qobject_cast<QInputDialog*>(box);
        // Null and empty differ here: QString() cancels the dialog, while QStringLiteral("") is
        // accepted as an empty answer, which removes the dispute.
        if (!dialog || text.isNull()) {
            box->close();
            return;
        }
        dialog->setTextValue(text);
        dialog->accept();
    });
    w->NDispute->trigger();
    // A failed comparison leaves only this helper; the calling test is marked as failed but runs
    // on.
    QCOMPARE(modal.seen.size(), std::size_t(1));
    QCOMPARE(modal.seen.front().objectName, QStringLiteral("DisputeDg"));
}

// Row 0 is the heading row, so Tip(Q0, 0) reads the tip of the first question's heading and a row
// from 1 up reads a team's cell.
QString Tip(int col, int row) {
    return FrmMain->Cells().data(FrmMain->Cells().index(row, col), Qt::ToolTipRole).toString();
}

// One line per team row: three marks, then taken in the tour, total and rating. A after the first
// count is "1|1||2|2|3": two questions taken, worth 1 and 2.
QStringList Sums() {
    QStringList out;
    for (int r = 1; r <= 3; ++r)
        out << Row(r, Q0, Q0 + 5).join(u'|');
    return out;
}

// The headings come first, so at(1) is the first listed wording and mid(1) is the list without its
// headings.
QStringList JuryTable(const TFrmJury* jury) {
    const QAbstractItemModel* m = jury->SGdJury->model();
    QStringList out;
    QStringList head;
    for (int c = 0; c < m->columnCount(); ++c)
        head << m->headerData(c, Qt::Horizontal).toString();
    out << head.join(u'|');
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c)
            row << m->index(r, c).data().toString();
        out << row.join(u'|');
    }
    return out;
}

} // namespace

// The tests share the settings file, the autosave file and the global FrmMain. Each one builds its
// own window, and init() and cleanup() keep one test's state from reaching the next.
class TestJuryWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { QFile::remove(AutosavePath()); }
    void cleanup() {
        // The test's local window is already destroyed when this runs, so the global pointer must
        // not go on pointing at it.
        FrmMain = nullptr;
        WriteSettings({});
        QFile::remove(AutosavePath());
    }
    void juryMenu();
    void disputeMarked_data();
    void disputeMarked();
    void rulingsFromTheWindow();
    void removedQuestion();
    void earlierTourFromTheWindow_data();
    void earlierTourFromTheWindow();
};

void TestJuryWindow::juryMenu() {
    auto w = ThreeTeams();
    auto* menu = w->menuBar()->findChild<QMenu*>(QStringLiteral("NJuryMenu"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("&Жюри"));
    QStringList names;
    // Separators are left out of the list, but the order of the commands is compared along with
    // their names and texts.
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            names << a->objectName() + u'=' + a->text();
    QCOMPARE(names,
             (QStringList{"NDispute=Спорный ответ…", "NJury=Спорные ответы и снятые вопросы",
                          "NRemoveQuestion=Снять вопрос", "NReturnQuestion=Вернуть вопрос"}));
    QCOMPARE(w->NDispute->shortcut(), QKeySequence(Qt::Key_F4));
    // After the View menu, before the results and Help.
    const QList<QAction*> bar = w->menuBar()->actions();
    // indexOf() gives -1 for an action that is not in the bar, so a missing Help menu fails the
    // second check, as nothing found can be below -1.
    QVERIFY(bar.indexOf(menu->menuAction()) == bar.indexOf(w->NView->menuAction()) + 1);
    QVERIFY(bar.indexOf(menu->menuAction()) < bar.indexOf(w->NHelp->menuAction()));
}

void TestJuryWindow::disputeMarked_data() {
    QTest::addColumn<QString>("cell"); // the cell's text before
    QTest::newRow("empty cell") << "";
    // The cell already has a mark here, which shows that the disputed answer is stored beside the
    // cell's text and does not replace it.
    QTest::newRow("an answer typed") << "+";
}

// F4 marks the cell and keeps its text; F4 again edits, an empty text removes; Ctrl+Z in the
// table takes each step back.
void TestJuryWindow::disputeMarked() {
    QFETCH(QString, cell);
    auto w = ThreeTeams();
    SetCell(Q0 + 2, 3, cell);
    // The SetCell above came after the history was emptied in ThreeTeams(), so it is emptied
    // again: the three undos below must meet exactly the marking, the edit and the removal.
    w->Document().History().clear();
    Dispute(w.get(), Q0 + 2, 3, QStringLiteral("Пушкин А."));
    QCOMPARE(Cell(Q0 + 2, 3), cell);
    QCOMPARE(Tip(Q0 + 2, 3), QStringLiteral("Спорный ответ: Пушкин А."));
    QCOMPARE(w->Cells().Look(Q0 + 2, 3), StringGridModel::CellLook::Marked);
    QCOMPARE(w->SGd->CellToolTip(Q0 + 2, 3), QStringLiteral("Спорный ответ: Пушкин А."));
    Dispute(w.get(), Q0 + 2, 3, QStringLiteral("Пушкин"));
    QCOMPARE(Tip(Q0 + 2, 3), QStringLiteral("Спорный ответ: Пушкин"));
    Dispute(w.get(), Q0 + 2, 3, QString()); // cancelled: nothing changes
    QCOMPARE(Tip(Q0 + 2, 3), QStringLiteral("Спорный ответ: Пушкин"));
    Dispute(w.get(), Q0 + 2, 3, QStringLiteral(""));
    QCOMPARE(Tip(Q0 + 2, 3), QString());
    QCOMPARE(w->Cells().Look(Q0 + 2, 3), StringGridModel::CellLook::Plain);
    w->SGd->setFocus();
    // The cancelled dialog left no step. If it had, this first undo would bring back nothing and
    // the three undos would end one step short of the empty tip.
    QTest::keyClick(w->SGd, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Tip(Q0 + 2, 3), QStringLiteral("Спорный ответ: Пушкин"));
    QTest::keyClick(w->SGd, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Tip(Q0 + 2, 3), QStringLiteral("Спорный ответ: Пушкин А."));
    QTest::keyClick(w->SGd, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Tip(Q0 + 2, 3), QString());
    QCOMPARE(Cell(Q0 + 2, 3), cell);
}

// The jury window lists the wordings; a ruling marks every team that gave one, counts at once
// with its autosave, reaches the hall, and is undone from the window and from the table.
void TestJuryWindow::rulingsFromTheWindow() {
    auto w = ThreeTeams();
    w->Image1Click();
    // The first two answers differ only in letter case and outer blanks, so they make one wording
    // with teams A and C. With the third that gives two open disputes, not three.
    Dispute(w.get(), Q0 + 2, 1, QStringLiteral("Пушкин"));
    Dispute(w.get(), Q0 + 2, 3, QStringLiteral(" пушкин "));
    Dispute(w.get(), Q0 + 2, 2, QStringLiteral("Гоголь"));
    w->NHall->trigger();
    QVERIFY(FrmHall);
    QCOMPARE(FrmHall->LblPreliminary->text(),
             QStringLiteral("Итоги предварительные: спорных ответов — 2"));
    QVERIFY(!FrmHall->LblPreliminary->isHidden());
    w->NJury->trigger();
    auto* jury = w->findChild<TFrmJury*>(QStringLiteral("FrmJury"));
    QVERIFY(jury);
    QVERIFY(jury->isVisible());
    QCOMPARE(jury->SGdJury->objectName(), QStringLiteral("SGdJury"));
    QCOMPARE(JuryTable(jury), (QStringList{"Тур|Вопрос|Ответ|Команды|Решение", "1|3|Пушкин|A, C|",
                                           "1|3|Гоголь|B|"}));
    const QStringList before = Sums();
    jury->SGdJury->setCurrentIndex(jury->SGdJury->model()->index(0, 0));
    jury->EdtComment->setText(QStringLiteral("засчитано по автору"));
    // Removed here so that its presence after the ruling proves that the ruling itself wrote it.
    QFile::remove(AutosavePath());
    // No answer is queued: a ruling on the tour on screen must raise no dialog at all, unlike one
    // on an earlier tour.
    ModalHelper modal;
    jury->AcceptClick();
    QVERIFY(modal.seen.empty());
    // A question is worth the number of teams that missed it. With A and C now credited, question
    // 3 is worth 1, so A's rating is 1 + 2 + 1 = 4 and C's is 1.
    QCOMPARE(Sums(), (QStringList{"1|1|1|3|3|4", "1|||1|1|1", "||1|1|1|1"}));
    QVERIFY(QFile::exists(AutosavePath()));
    QCOMPARE(JuryTable(jury).at(1), QStringLiteral("1|3|Пушкин|A, C|зачтён"));
    QCOMPARE(jury->Rows().front().Comment, QStringLiteral("засчитано по автору"));
    QCOMPARE(FrmHall->LblPreliminary->text(),
             QStringLiteral("Итоги предварительные: спорных ответов — 1"));
    // Changed again: declined empties the cells.
    jury->DeclineClick();
    QCOMPARE(Sums(), before);
    QCOMPARE(JuryTable(jury).at(1), QStringLiteral("1|3|Пушкин|A, C|не зачтён"));
    // Back from the window, then from the table.
    jury->SpBUndo->click();
    // The window's own undo takes back the decline, leaving the acceptance in force; the Ctrl+Z in
    // the table then takes back the acceptance, as both work on one history.
    QCOMPARE(Sums(), (QStringList{"1|1|1|3|3|4", "1|||1|1|1", "||1|1|1|1"}));
    w->SGd->setFocus();
    QTest::keyClick(w->SGd, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Sums(), before);
    // The sums are right at once, but the list may be refreshed only when events run, so this
    // polls until the decision is gone.
    QTRY_COMPARE(JuryTable(jury).at(1), QStringLiteral("1|3|Пушкин|A, C|"));
    // The other wording, declined, leaves no dispute open: the hall's line goes.
    jury->SGdJury->setCurrentIndex(jury->SGdJury->model()->index(1, 0));
    // Declining the second wording still leaves the first one open; only after both rulings is the
    // number of open disputes zero.
    jury->DeclineClick();
    jury->SGdJury->setCurrentIndex(jury->SGdJury->model()->index(0, 0));
    jury->DeclineClick();
    QVERIFY(FrmHall->LblPreliminary->isHidden());
    // Frozen, the hall keeps what it showed.
    w->NHallFreeze->trigger();
    jury->AcceptClick();
    QVERIFY(FrmHall->LblPreliminary->isHidden());
    QCOMPARE(FrmHall->SGdHall->model()->rowCount(), 3);
    jury->close();
    FrmHall->close();
}

void TestJuryWindow::removedQuestion() {
    auto w = ThreeTeams();
    w->Image1Click();
    const QStringList before = Sums();
    // Only the column picks the question; row 2 is just a team row to stand on.
    w->SGd->setCurrentIndex(w->Cells().index(2, Q0));
    w->NRemoveQuestion->trigger();
    QCOMPARE(Tip(Q0, 0), QStringLiteral("Вопрос снят"));
    QCOMPARE(w->Cells().Look(Q0, 0), StringGridModel::CellLook::Struck);
    // The marks in question 1 stay, but only question 2 counts: A has 1 taken with a rating of 2,
    // and B, whose one mark was in question 1, drops to zeros.
    QCOMPARE(Sums(), (QStringList{"1|1||1|1|2", "1|||0|0|0", "|||0|0|0"}));
    w->NJury->trigger();
    auto* jury = w->findChild<TFrmJury*>(QStringLiteral("FrmJury"));
    QVERIFY(jury);
    // A removed question is listed without wording or teams, so there is nothing to accept and the
    // button must be off.
    QCOMPARE(JuryTable(jury).at(1), QStringLiteral("1|1|||снят"));
    QVERIFY(!jury->SpBAccept->isEnabled());
    // The current cell is still in the removed question's column, and that is the question this
    // command returns.
    w->NReturnQuestion->trigger();
    QCOMPARE(Sums(), before);
    QCOMPARE(Tip(Q0, 0).contains(QStringLiteral("снят")), false);
    w->SGd->setFocus();
    // This undoes the return, not the removal, so the question is removed once more.
    QTest::keyClick(w->SGd, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Tip(Q0, 0), QStringLiteral("Вопрос снят"));
    jury->close();
}

void TestJuryWindow::earlierTourFromTheWindow_data() {
    QTest::addColumn<int>("answer"); // to the files named
    QTest::addColumn<QString>("decision");
    QTest::addColumn<QString>("total"); // C's total on screen
    // C had 0 after the first tour and took one question in the second. The accepted answer adds
    // one to the first tour, and 1 + 1 = 2 must reach the table.
    QTest::newRow("written") << int(QMessageBox::Yes) << "зачтён"
                             << "2";
    QTest::newRow("not written") << int(QMessageBox::No) << ""
                                 << "1";
}

// The window lists the tour before the one on screen; a ruling there names the file first.
void TestJuryWindow::earlierTourFromTheWindow() {
    QFETCH(int, answer);
    QFETCH(QString, decision);
    QFETCH(QString, total);
    QTemporaryDir dir;
    const QString path = QFileInfo(dir.filePath(QStringLiteral("t1.tour"))).absoluteFilePath();
    auto w = ThreeTeams();
    // Disputed and counted before the save, so that the file holds an open answer and C's total of
    // 0 for the next tour to start from.
    Dispute(w.get(), Q0 + 2, 3, QStringLiteral("Пушкин"));
    w->Image1Click();
    w->Document().Save(path);
    struct : TournamentQuestions {
        bool ReadIncompleteFile(const QString&) override { return true; }
    } ask;
    QVERIFY(w->Document().Continue(path, ask).Done());
    for (int r = 1; r <= 3; ++r)
        SetCell(Q0, r, QStringLiteral("1"));
    w->Image1Click();
    // C is looked up by name, so the check does not depend on its row. If no row has that name,
    // the null text returned fails the comparison.
    const auto totalOfC = [&] {
        for (int r = 1; r <= 3; ++r)
            if (Cell(2, r) == u"C")
                return Cell(Q0 + 4, r);
        return QString();
    };
    QCOMPARE(totalOfC(), QStringLiteral("1"));
    w->NJury->trigger();
    auto* jury = w->findChild<TFrmJury*>(QStringLiteral("FrmJury"));
    QVERIFY(jury);
    // The tour on screen has no disputes, so the only line listed carries tour number 1 and comes
    // from the earlier file.
    QCOMPARE(JuryTable(jury).mid(1), QStringList{"1|3|Пушкин|C|"});
    jury->SGdJury->setCurrentIndex(jury->SGdJury->model()->index(0, 0));
    ModalHelper modal;
    // Queued before the click, as AcceptClick() returns only after the question has been answered.
    modal.ThenPress(QMessageBox::StandardButton(answer));
    jury->AcceptClick();
    QCOMPARE(modal.seen.size(), std::size_t(1));
    QCOMPARE(modal.seen.front().title, QStringLiteral("Решение по прошлому туру"));
    QVERIFY(modal.seen.front().text.contains(QDir::toNativeSeparators(path)));
    // With No the decision stays empty, so refusing the rewrite drops the ruling as well and not
    // just the change to the file.
    QCOMPARE(JuryTable(jury).mid(1), QStringList{"1|3|Пушкин|C|" + decision});
    QCOMPARE(totalOfC(), total);
    jury->close();
}

QTEST_MAIN(TestJuryWindow)
#include "test_jurywindow.moc"
