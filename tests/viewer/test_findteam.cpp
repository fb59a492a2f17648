// Finding a team at a game: Ctrl+F or Ctrl+G, a number or part of a name, Enter to go to the
// team's row in the current column, Esc to close; and a click in the place column, which picks
// out the team's row without moving where typing goes.
#include "KeyScript.h"
#include "ModalHelper.h"

#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

// Sixty teams numbered 101 to 160 in scrambled rows, named "Команда <number>".
void FillSixty() {
    for (int r = 1; r <= 60; ++r) {
        const int number = 101 + (r * 37) % 60;
        SetCell(1, r, QString::number(number));
        SetCell(2, r, QStringLiteral("Команда %1").arg(number));
    }
    // Before team 137's row, a name that holds its number.
    SetCell(2, 45, QStringLiteral("Сова 137"));
}

int RowOfNumber(int number) {
    for (int r = 1; r <= 60; ++r)
        if (Cell(1, r) == QString::number(number))
            return r;
    return 0;
}

QString Current() {
    const QModelIndex at = FrmMain->SGd->currentIndex();
    return QStringLiteral("%1,%2").arg(at.column()).arg(at.row());
}

} // namespace

class TestFindTeam : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { WriteSettings({}); }

    void find_data();
    void find();
    void notFound();
    void placeColumnClickKeepsTheCell();
};

void TestFindTeam::find_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("cell"); // the current cell afterwards: column, number of the team
    QTest::addColumn<QString>("typed");
    // A team's number first, before the names that hold it.
    QTest::newRow("number") << "<Ctrl+F>137<Enter>"
                            << "7,137"
                            << "+";
    QTest::newRow("Ctrl+G") << "<Ctrl+G>137<Enter>"
                            << "7,137"
                            << "+";
    QTest::newRow("part of a name, any case") << "<Ctrl+F>сОв<Enter>"
                                              << "7,owl"
                                              << "+";
    QTest::newRow("Esc closes, the cell stays") << "<Ctrl+F>137<Esc>"
                                                << "7,start"
                                                << "+";
}

void TestFindTeam::find() {
    QFETCH(QString, keys);
    QFETCH(QString, cell);
    QFETCH(QString, typed);
    GameWindow w({"[Main]", "ComAmount=60", "AmountQ=24"});
    FillSixty();
    SetCurrentCell(7, 3);
    ModalHelper modals;
    TypeKeys(keys);
    QVERIFY(!FrmMain->PnlFind->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(FrmMain->SGd));
    const QString where = cell.section(u',', 1);
    const int row = where == "owl" ? 45 : where == "start" ? 3 : RowOfNumber(where.toInt());
    QCOMPARE(Current(), QStringLiteral("7,%1").arg(row));
    // Typing goes on in the found cell.
    TypeKeys(typed + "<Enter>");
    QCOMPARE(Cell(7, row), typed);
    QVERIFY(modals.seen.empty());
}

void TestFindTeam::notFound() {
    GameWindow w({"[Main]", "ComAmount=60", "AmountQ=24"});
    FillSixty();
    SetCurrentCell(5, 10);
    ModalHelper modals;
    TypeKeys("<Ctrl+F>Ёж<Enter>");
    QCOMPARE(DescribeAll(modals.seen),
             QStringList{Describe(NoteBox("Поиск команды", "Команда «Ёж» не найдена"))});
    QVERIFY(FrmMain->PnlFind->isVisible());
    QCOMPARE(Current(), QStringLiteral("5,10"));
    TypeKeys("<Esc>");
    QVERIFY(!FrmMain->PnlFind->isVisible());
}

void TestFindTeam::placeColumnClickKeepsTheCell() {
    GameWindow w({"[Main]", "ComAmount=60", "AmountQ=24"});
    FillSixty();
    SetCurrentCell(9, 4);
    QHeaderView* places = FrmMain->SGd->verticalHeader();
    const int y = places->sectionViewportPosition(6) + places->sectionSize(6) / 2;
    QTest::mouseClick(places->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, y));
    QCOMPARE(Current(), QStringLiteral("9,4"));
    QItemSelectionModel* selection = FrmMain->SGd->selectionModel();
    QVERIFY(selection->isSelected(FrmMain->Cells().index(6, 1)));
    QVERIFY(selection->isSelected(FrmMain->Cells().index(6, 20)));
    QVERIFY(!selection->isSelected(FrmMain->Cells().index(5, 1)));
    TypeKeys("+<Enter>");
    QCOMPARE(Cell(9, 4), QStringLiteral("+"));
    QCOMPARE(Row(6, 3, 26).join(QString()), QString());
}

QTEST_MAIN(TestFindTeam)
#include "test_findteam.moc"
