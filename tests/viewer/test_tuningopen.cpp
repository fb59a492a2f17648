// The settings window each time it opens: the values in force and the table's real counts, the
// warning about changed counts measured against those, the focus back in the table's current
// cell, and the count boxes' keys and wheel.
#include "KeyScript.h"
#include "ModalHelper.h"
#include "TextFile.h"
#include "TourFormat.h"
#include "Widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWheelEvent>

namespace {

// Three teams and ten questions are the starting point for the expected values below: one page
// press from 3 gives 13 teams, and 10 is also the lowest value the question box goes down to.
const QStringList Settings{"[Main]", "ComAmount=3", "AmountQ=10", "NameTournament=Кубок"};

// Two teams and 30 questions: counts the arrows cannot show.
QByteArray WideTour() {
    TourData tour;
    tour.Name = QStringLiteral("Турнир из файла");
    tour.TeamCount = 2;
    tour.QuestionCount = 30;
    for (int i = 0; i < 2; ++i) {
        TourTeam t;
        t.Name = i ? QStringLiteral("Ёж") : QStringLiteral("Сова");
        t.Number = QString::number(i + 1);
        t.Amount = t.AllAmount = t.Rating = QStringLiteral("1");
        t.Marks.assign(30, false);
        // Marks count from 0, so 29 is question 30. Questions start in table column 3, which puts
        // this mark in column 32. It is the single right answer behind the "1" totals above.
        t.Marks.set(29, true);
        tour.Teams.push_back(t);
    }
    return TourFormat::Write(tour);
}

// The trigger returns with the window still open, so a test can go on typing into it. A failed
// check here leaves only this helper: the failure is recorded, but the calling test continues.
void Open() {
    FrmMain->NTunings->trigger();
    QVERIFY(FrmTuning->isVisible());
}

// Positive notches turn the wheel up, negative ones down. All of them travel in a single event, so
// 5 notches arrive as one delta of 5 * 120 = 600 and the receiver has to divide it into steps.
void Wheel(QWidget* w, int notches) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), {}, {0, notches * QWheelEvent::DefaultDeltasPerStep},
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestTuningOpen : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test and every data row, failed ones too, so that neither stored settings
    // nor an autosave carries over into the next window.
    void cleanup() {
        WriteSettings({});
        QFile::remove(AutosavePath());
    }

    void discardedEditsDoNotComeBack();
    void showsTheCountsOfTheTable();
    void renamingKeepsALoadedTable();
    void focusBackInTheCurrentCell_data();
    void focusBackInTheCurrentCell();
    void countKeys_data();
    void countKeys();
    void countWheel();
};

void TestTuningOpen::discardedEditsDoNotComeBack() {
    GameWindow w(Settings);
    Open();
    TypeKeys("<Ctrl+A>Черновик", FrmTuning->LENameTour);
    FrmTuning->RBRat->click();
    // Two steps up from the 3 in Settings, hence the 5 checked below.
    TypeKeys("<Up>*2", FrmTuning->LEColCom);
    QCOMPARE(FrmTuning->LENameTour->text(), QStringLiteral("Черновик"));
    QCOMPARE(FrmTuning->LEColCom->text(), QStringLiteral("5"));
    QTest::mouseClick(FrmTuning->SpBVithoutSaving, Qt::LeftButton);

    Open();
    QCOMPARE(FrmTuning->LENameTour->text(), QStringLiteral("Кубок"));
    QVERIFY(FrmTuning->RBQ->isChecked());
    QCOMPARE(FrmTuning->LEColCom->text(), QStringLiteral("3"));
    // So the next save stores none of the discarded edits.
    ModalHelper modals;
    QTest::mouseClick(FrmTuning->SBSaveExit, Qt::LeftButton);
    QCOMPARE(FrmMain->Label1->text(), QStringLiteral("Кубок"));
    // True belongs to RBQ, so the discarded click on RBRat would show up here.
    QVERIFY(FrmMain->Settings().SortedOnPoints);
    QCOMPARE(FrmMain->Kernel().TeamCount, quint8(3));
    // The saved count equals the table's 3 teams, so no warning is due.
    QVERIFY(modals.seen.empty());
}

void TestTuningOpen::showsTheCountsOfTheTable() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.tour"));
    TourData tour;
    tour.Name = QStringLiteral("Из файла");
    // 7 and 12 differ from the 3 and 10 in Settings, so a window filled from the settings instead
    // of the table fails the test.
    tour.TeamCount = 7;
    tour.QuestionCount = 12;
    tour.Teams.resize(7);
    for (int i = 0; i < 7; ++i)
        tour.Teams[std::size_t(i)].Name = QStringLiteral("Команда %1").arg(i + 1);
    TextFile::Replace(file, TourFormat::Write(tour));
    GameWindow w(Settings);
    ModalHelper modals;
    // The answer is queued before the keys, because the dialog opens while Ctrl+O is still being
    // handled.
    modals.ThenChooseFile(file);
    TypeKeys("<Ctrl+O>");
    Open();
    QCOMPARE(FrmTuning->LEColCom->text(), QStringLiteral("7"));
    QCOMPARE(FrmTuning->LEAmountQ->text(), QStringLiteral("12"));
    QCOMPARE(FrmTuning->LENameTour->text(), QStringLiteral("Из файла"));
}

// A file's 30 questions show as 24, the most the arrows reach; a save that leaves the arrows
// alone keeps the table and its 30 questions, without the warning.
void TestTuningOpen::renamingKeepsALoadedTable() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wide.tour"));
    TextFile::Replace(file, WideTour());
    GameWindow w(Settings);
    ModalHelper modals;
    modals.ThenChooseFile(file);
    TypeKeys("<Ctrl+O>");
    // Drops the dialogs of the load itself, so that the emptiness check after the save sees only
    // what the save brought up.
    modals.seen.clear();
    Open();
    QCOMPARE(FrmTuning->LEAmountQ->text(), QStringLiteral("24"));
    TypeKeys("<Ctrl+A>Новое имя", FrmTuning->LENameTour);
    QTest::mouseClick(FrmTuning->SBSaveExit, Qt::LeftButton);
    QVERIFY2(modals.seen.empty(), qPrintable(DescribeAll(modals.seen).join(u'\n')));
    // The box showed 24, yet the save must not write that limit back over the real count.
    QCOMPARE(FrmMain->Kernel().QuestionCount, quint8(30));
    QCOMPARE(FrmMain->Label1->text(), QStringLiteral("Новое имя"));
    QCOMPARE(Row(1, 2, 2), QStringList{"Сова"});
    // Question 30 sits in column 30 + 2 = 32; its mark would be lost if the table were cut to 24
    // questions.
    QCOMPARE(Cell(32, 1), QStringLiteral("X"));
    // Unchanged since the load: nothing to ask at Exit.
    QVERIFY(!FrmMain->TableChanged());

    // Moving the arrows is a change of the count, and the warning comes.
    Open();
    TypeKeys("<Down>", FrmTuning->LEAmountQ);
    // No refuses the new count and leaves the settings window open, which is why the test closes
    // it itself at the end.
    modals.ThenPress(QMessageBox::No);
    QTest::mouseClick(FrmTuning->SBSaveExit, Qt::LeftButton);
    QCOMPARE(modals.seen.size(), 1u);
    QCOMPARE(modals.seen[0].title, QStringLiteral("Настройки"));
    QVERIFY(FrmTuning->isVisible());
    QTest::mouseClick(FrmTuning->SpBVithoutSaving, Qt::LeftButton);
}

void TestTuningOpen::focusBackInTheCurrentCell_data() {
    QTest::addColumn<QString>("button");
    // The second value is the button's object name, by which the test looks it up.
    QTest::newRow("save") << "SBSaveExit";
    QTest::newRow("without saving") << "SpBVithoutSaving";
}

void TestTuningOpen::focusBackInTheCurrentCell() {
    QFETCH(QString, button);
    GameWindow w(Settings);
    SetCurrentCell(2, 2);
    TypeKeys("Сова<Enter>");
    // Moves away from the cell just typed in, so that focus returning to an older cell would be
    // noticed.
    SetCurrentCell(5, 3);
    Open();
    QTest::mouseClick(FrmTuning->findChild<QPushButton*>(button), Qt::LeftButton);
    QVERIFY(!FrmTuning->isVisible());
    // Retries for a while, since focus may come back only after further events are handled. The
    // cast gives both sides the same type, as the comparison requires.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(FrmMain->SGd));
    // The next key lands in the cell that was current.
    TypeKeys("+<Enter>");
    QCOMPARE(Cell(5, 3), QStringLiteral("+"));
    QCOMPARE(Cell(2, 2), QStringLiteral("Сова"));
}

void TestTuningOpen::countKeys_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("teams, page up") << "LEColCom"
                                    << "<PgUp>"
                                    << "13";
    // Six pages take 3 to 63, and three single steps down give 60.
    QTest::newRow("teams, 60 in six page presses") << "LEColCom"
                                                   << "<PgUp>*6<Down>*3"
                                                   << "60";
    QTest::newRow("teams, page down stops at 1") << "LEColCom"
                                                 << "<PgDown>"
                                                 << "1";
    QTest::newRow("teams, end") << "LEColCom"
                                << "<End>"
                                << "255";
    // The count is kept in a byte, where 255 + 10 would wrap round to 9; the box has to stop
    // instead.
    QTest::newRow("teams, page up stops at 255") << "LEColCom"
                                                 << "<End><PgUp>"
                                                 << "255";
    QTest::newRow("teams, home") << "LEColCom"
                                 << "<End><Home>"
                                 << "1";
    // Two pages from 10 would be 30, beyond the limit of 24.
    QTest::newRow("questions, page up stops at 24") << "LEAmountQ"
                                                    << "<PgUp>*2"
                                                    << "24";
    // The step up to 11 comes first, because the box already starts at its minimum and Home alone
    // would prove nothing.
    QTest::newRow("questions, home") << "LEAmountQ"
                                     << "<Up><Home>"
                                     << "10";
    QTest::newRow("questions, end") << "LEAmountQ"
                                    << "<End>"
                                    << "24";
}

void TestTuningOpen::countKeys() {
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    GameWindow w(Settings);
    Open();
    auto* edit = FrmTuning->findChild<QLineEdit*>(box);
    TypeKeys(keys, edit);
    QCOMPARE(edit->text(), shown);
    QTest::mouseClick(FrmTuning->SpBVithoutSaving, Qt::LeftButton);
}

void TestTuningOpen::countWheel() {
    GameWindow w(Settings);
    Open();
    Wheel(FrmTuning->LEColCom, 5);
    QCOMPARE(FrmTuning->LEColCom->text(), QStringLiteral("8"));
    // The wheel over the arrows beside the box moves the same count: 8 - 2 = 6.
    Wheel(FrmTuning->UpDownKolCom, -2);
    QCOMPARE(FrmTuning->LEColCom->text(), QStringLiteral("6"));
    // Already at the minimum of 10, so three notches down change nothing.
    Wheel(FrmTuning->LEAmountQ, -3);
    QCOMPARE(FrmTuning->LEAmountQ->text(), QStringLiteral("10"));
    QTest::mouseClick(FrmTuning->SpBVithoutSaving, Qt::LeftButton);
}

QTEST_MAIN(TestTuningOpen)
#include "test_tuningopen.moc"
