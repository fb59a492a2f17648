// Start-up, the settings file and the table layout of the main window.
#include "AllWindows.h"
#include "GridEditing.h"
#include "ModalHelper.h"
#include "TextFits.h"
#include "ViewerFixture.h"
#include "Widgets.h"
#include "WindowPlace.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void init() { WriteSettings({}); }
    void cleanup() {
        FrmMain = nullptr;
        WriteSettings({});
    }

    void defaults();
    void settingsFile_data();
    void settingsFile();
    void fontAndWidth_data();
    void fontAndWidth();
    void questionHeaders_data();
    void questionHeaders();
    void teamCounts_data();
    void teamCounts();
    void questionCountsOutsideTheTable_data();
    void questionCountsOutsideTheTable();
    void fewerQuestionsMoveSumColumns();
    void layoutEmptiesTeamRows();
    void editorsTakeOnlyCodePageText();
    void windowTextsFit();
    void scrollBars_data();
    void scrollBars();
    void fixedCellsStayWhenScrolled_data();
    void fixedCellsStayWhenScrolled();
    void tableFollowsWindow_data();
    void tableFollowsWindow();
    void cellToolTips_data();
    void cellToolTips();
    void missLikeMarksLookApart();
    void numberColumnFitsItsNumbers_data();
    void numberColumnFitsItsNumbers();
    void columnsWidenedByDragging();
};

void TestLayout::defaults() {
    auto w = NewMainWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Tablivo ver. 0.4.3"));
    QCOMPARE(w->Label1->text(), QStringLiteral("ERROR"));
    QCOMPARE(w->Label2->text(), QStringLiteral("ERROR"));
    QCOMPARE(w->Label3->text(), QStringLiteral("ERROR"));
    QCOMPARE(w->Cells().RowCount(), 41);
    QCOMPARE(w->Cells().ColCount(), 26);
    QCOMPARE(FrmMain->Kernel().InTourCol, 23);
    QCOMPARE(FrmMain->Kernel().TotalCol, 24);
    QCOMPARE(FrmMain->Kernel().RatingCol, 25);
    QCOMPARE(FrmMain->Kernel().QuestionWeights.size(), 20u);
    QCOMPARE(FrmMain->Kernel().CarriedTotals.size(), 40u);
    QStringList header{QStringLiteral(" M"), QStringLiteral(" №"), QStringLiteral("Команды:")};
    for (int q = 1; q <= 20; ++q)
        header << QString::number(q);
    header << QStringLiteral("В туре:") << QStringLiteral("Всего:") << QStringLiteral("Рейт.:");
    QCOMPARE(Row(0, 0, 25), header);
    for (int r = 1; r <= 40; ++r) {
        QCOMPARE(Cell(0, r), QString::number(r));
        QStringList row(22, QString());
        row << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0");
        QCOMPARE(Row(r, 1, 25), row);
    }
    QCOMPARE(w->SGd->font().pointSize(), 8);
    QCOMPARE(w->SGd->ColWidth(3), 28);
    QCOMPARE(w->palette().color(QPalette::Window), QColor(166, 202, 240));
    QCOMPARE(FrmMain->Settings().FormColor, 15780518);
    QVERIFY(FrmMain->Settings().SortedOnPoints);
    QVERIFY(FrmMain->Settings().VisualSorted);
    // A window of its own (not a tool window), so that it has a taskbar button and is
    // activated when shown, with a close button and no minimise or maximise button.
    QCOMPARE(w->windowType(), Qt::Window);
    QVERIFY(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!w->windowFlags().testAnyFlags(Qt::WindowMinimizeButtonHint |
                                           Qt::WindowMaximizeButtonHint));
    // The designed place and size are those of the outer frame, title bar included.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_COMPARE(w->frameGeometry(), QRect(-4, -4, 1032, 776));
}

void TestLayout::settingsFile_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("teams");
    QTest::addColumn<bool>("onPoints");
    QTest::addColumn<int>("color");
    QTest::addColumn<QString>("firstHeader");
    QTest::addColumn<QString>("name");
    QTest::newRow("only AmountQ 12")
        << QStringList{"[Main]", "AmountQ=12"} << 12 << 40 << true << 15780518 << "1"
        << "ERROR";
    QTest::newRow("rating first") << QStringList{"[Main]", "SortedOnPoints=0"} << 20 << 40 << false
                                  << 15780518 << "1"
                                  << "ERROR";
    QTest::newRow("word is no number")
        << QStringList{"[Main]", "SortedOnPoints=true"} << 20 << 40 << true << 15780518 << "1"
        << "ERROR";
    QTest::newRow("hex colour") << QStringList{"[Main]", "FormColor=0xFF"} << 20 << 40 << true
                                << 255 << "1"
                                << "ERROR";
    QTest::newRow("NumFirstQ 16") << QStringList{"[Main]", "NumFirstQ=16"} << 20 << 40 << true
                                  << 15780518 << "16"
                                  << "ERROR";
    QTest::newRow("empty name") << QStringList{"[Main]", "NameTournament="} << 20 << 40 << true
                                << 15780518 << "1"
                                << "";
    QTest::newRow("case and cyrillic")
        << QStringList{"[MAIN]", "comamount=5", "nametournament=\"Кубок Осени\""} << 20 << 5 << true
        << 15780518 << "1"
        << "Кубок Осени";
    QTest::newRow("other section ignored")
        << QStringList{"[Other]", "AmountQ=12", "[Main]", "Link=x"} << 20 << 40 << true << 15780518
        << "1"
        << "ERROR";
    QTest::newRow("teams kept to 8 bits")
        << QStringList{"[Main]", "ComAmount=300"} << 20 << 44 << true << 15780518 << "1"
        << "ERROR";
}

void TestLayout::settingsFile() {
    QFETCH(QStringList, lines);
    QFETCH(int, questions);
    QFETCH(int, teams);
    QFETCH(bool, onPoints);
    QFETCH(int, color);
    QFETCH(QString, firstHeader);
    QFETCH(QString, name);
    WriteSettings(lines);
    auto w = NewMainWindow();
    QCOMPARE(int(FrmMain->Kernel().QuestionCount), questions);
    QCOMPARE(w->Cells().ColCount(), questions + 6);
    QCOMPARE(int(FrmMain->Kernel().TeamCount), teams);
    QCOMPARE(w->Cells().RowCount(), teams + 1);
    QCOMPARE(FrmMain->Settings().SortedOnPoints, onPoints);
    QCOMPARE(FrmMain->Settings().FormColor, color);
    QCOMPARE(w->palette().color(QPalette::Window), ColorFromValue(color));
    QCOMPARE(w->LblPosle->palette().color(QPalette::WindowText), ColorFromValue(color));
    QCOMPARE(w->Label1->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(Cell(3, 0), firstHeader);
    QCOMPARE(w->Label1->text(), name);
}

void TestLayout::fontAndWidth_data() {
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("width");
    const int points[] = {13, 12, 12, 12, 11, 10, 10, 10, 9, 8, 8, 8, 7, 6, 6};
    const int widths[] = {56, 51, 46, 43, 40, 37, 35, 33, 31, 29, 28, 26, 25, 24, 23};
    for (int q = 10; q <= 24; ++q)
        QTest::addRow("%d questions", q) << q << points[q - 10] << widths[q - 10];
    QTest::newRow("1 question") << 1 << 18 << 561;
    QTest::newRow("34 questions") << 34 << 1 << 16;
    QTest::newRow("35 questions") << 35 << 1 << 16;
    QTest::newRow("250 questions") << 250 << 1 << 2;
}

void TestLayout::fontAndWidth() {
    QFETCH(int, questions);
    QFETCH(int, points);
    QFETCH(int, width);
    WriteSettings({"[Main]", QStringLiteral("AmountQ=%1").arg(questions)});
    auto w = NewMainWindow();
    QCOMPARE(w->SGd->font().pointSize(), points);
    QVERIFY(w->SGd->font().bold());
    QCOMPARE(w->SGd->DefaultColWidth(), width);
    const int last = questions + 5;
    const QList<int> widths{w->SGd->ColWidth(0),
                            w->SGd->ColWidth(1),
                            w->SGd->ColWidth(2),
                            w->SGd->ColWidth(3),
                            w->SGd->ColWidth(questions + 2),
                            w->SGd->ColWidth(last - 2),
                            w->SGd->ColWidth(last - 1),
                            w->SGd->ColWidth(last)};
    QCOMPARE(widths, (QList<int>{25, 25, 200, width, width, 60, 60, 60}));
}

void TestLayout::questionHeaders_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("firstHeader");
    QTest::addColumn<QString>("lastHeader");
    QTest::newRow("45") << 45 << 12 << "45"
                        << "56";
    QTest::newRow("0") << 0 << 12 << "0"
                       << "11";
    QTest::newRow("negative") << -5 << 12 << "-5"
                              << "6";
    QTest::newRow("near max") << 2147483647 << 10 << "2147483647"
                              << "2147483656";
}

void TestLayout::questionHeaders() {
    QFETCH(int, first);
    QFETCH(int, questions);
    QFETCH(QString, firstHeader);
    QFETCH(QString, lastHeader);
    WriteSettings({"[Main]", QStringLiteral("NumFirstQ=%1").arg(first),
                   QStringLiteral("AmountQ=%1").arg(questions)});
    auto w = NewMainWindow();
    QCOMPARE(Cell(3, 0), firstHeader);
    QCOMPARE(Cell(questions + 2, 0), lastHeader);
    QCOMPARE(Cell(questions + 3, 0), QStringLiteral("В туре:"));
}

void TestLayout::teamCounts_data() {
    QTest::addColumn<int>("teams");
    QTest::newRow("255") << 255;
    QTest::newRow("1") << 1;
    QTest::newRow("0") << 0;
}

void TestLayout::teamCounts() {
    QFETCH(int, teams);
    WriteSettings({"[Main]", QStringLiteral("ComAmount=%1").arg(teams)});
    auto w = NewMainWindow();
    QCOMPARE(w->Cells().RowCount(), teams + 1);
    QCOMPARE(FrmMain->Kernel().CarriedTotals.size(), std::size_t(teams));
    for (int r = 1; r <= teams; ++r)
        QCOMPARE(Cell(0, r), QString::number(r));
    QCOMPARE(Cell(0, 0), QStringLiteral(" M"));
    QCOMPARE(Cell(25, 0), QStringLiteral("Рейт.:"));
}

void TestLayout::questionCountsOutsideTheTable_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("questions");
    QTest::newRow("0") << "0" << 1;
    QTest::newRow("256 is 0 in 8 bits") << "256" << 1;
    QTest::newRow("251") << "251" << 250;
    QTest::newRow("255") << "255" << 250;
    QTest::newRow("-1 is 255") << "-1" << 250;
    QTest::newRow("250") << "250" << 250;
    QTest::newRow("300 is 44") << "300" << 44;
}

void TestLayout::questionCountsOutsideTheTable() {
    QFETCH(QString, value);
    QFETCH(int, questions);
    WriteSettings({"[Main]", "AmountQ=" + value});
    auto w = NewMainWindow();
    QCOMPARE(int(FrmMain->Kernel().QuestionCount), questions);
    QCOMPARE(w->Cells().ColCount(), questions + 6);
    QCOMPARE(int(FrmMain->Kernel().RatingCol), questions + 5);
    QCOMPARE(FrmMain->Kernel().QuestionWeights.size(), std::size_t(questions));
    QCOMPARE(Cell(questions + 5, 0), QStringLiteral("Рейт.:"));
}

void TestLayout::fewerQuestionsMoveSumColumns() {
    WriteSettings({"[Main]", "AmountQ=24"});
    auto w = NewMainWindow();
    QCOMPARE(w->Cells().ColCount(), 30);
    SetCell(2, 1, QStringLiteral("Team"));
    FrmMain->Kernel().QuestionCount = 10;
    w->SetUpTable();
    QCOMPARE(w->Cells().ColCount(), 16);
    QCOMPARE(Row(0, 12, 15), (QStringList{"10", "В туре:", "Всего:", "Рейт.:"}));
    QCOMPARE(Row(1, 12, 15), (QStringList{"", "0", "0", "0"}));
    QCOMPARE(w->SGd->ColWidth(13), 60);
    QCOMPARE(w->SGd->ColWidth(12), 56);
    QCOMPARE(Cell(2, 1), QString());
}

void TestLayout::layoutEmptiesTeamRows() {
    auto w = NewMainWindow();
    for (int c = 1; c <= 25; ++c)
        SetCell(c, 3, QStringLiteral("x"));
    w->InitMainWindow();
    QStringList row(22, QString());
    row << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0");
    QCOMPARE(Row(3, 1, 25), row);
    QCOMPARE(Cell(0, 3), QStringLiteral("3"));
}

void TestLayout::editorsTakeOnlyCodePageText() {
    auto w = NewMainWindow();
    w->show();
    const QModelIndex cell = w->SGd->model()->index(1, 2);
    w->SGd->setCurrentIndex(cell);
    w->SGd->edit(cell);
    auto* editor = w->SGd->findChild<QLineEdit*>();
    QVERIFY(editor);
    // Typed one character at a time, as a keyboard with any layout would send them; each one
    // refused is named in a note.
    ModalHelper modals;
    for (const QChar ch : QStringLiteral("Знатоки 日本 №1 €")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(editor, &press);
    }
    QCOMPARE(editor->text(), QStringLiteral("Знатоки  №1 €"));
    QStringList notes;
    for (const SeenModal& m : modals.seen)
        notes << m.text;
    const QString note = QStringLiteral("Знака «%1» нет в кодировке Windows-1251: в таблицу его не "
                                        "записать.");
    QCOMPARE(notes, (QStringList{note.arg(QStringLiteral("日")), note.arg(QStringLiteral("本"))}));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QTRY_COMPARE(Cell(2, 1), QStringLiteral("Знатоки  №1 €"));
    // Fixed cells take no editor.
    QVERIFY(!(w->SGd->model()->flags(w->SGd->model()->index(0, 3)) & Qt::ItemIsEditable));
    QVERIFY(!(w->SGd->model()->flags(w->SGd->model()->index(4, 0)) & Qt::ItemIsEditable));
}

// Run at scale factor 1 and 2 by the test command.
void TestLayout::windowTextsFit() {
    AllWindows w;
    for (QWidget* window : {static_cast<QWidget*>(FrmMain), static_cast<QWidget*>(FrmTuning),
                            static_cast<QWidget*>(AboutBox)})
        QVERIFY2(TextsCutOff(window).isEmpty(), qPrintable(TextsCutOff(window).join(u'\n')));
}

namespace {

// A main window laid out from the settings, teams named, shown and drawn.
std::unique_ptr<TFrmMain> ShownTable(int teams, int wideColumns) {
    auto w = NewMainWindow();
    w->SetAlphaBlend(false);
    for (int r = 1; r <= teams; ++r)
        SetCell(2, r, QStringLiteral("Команда %1").arg(r));
    if (wideColumns > 0)
        w->SGd->SetDefaultColWidth(wideColumns);
    w->show();
    // Shown and placed on the screen: the grid has the height the window gives it.
    if (QTest::qWaitForWindowExposed(w.get()))
        QCoreApplication::processEvents();
    return w;
}

// Team rows the grid shows below its header row.
int RowsInSight(const TStringGrid* grid) {
    return grid->height() / grid->DefaultRowHeight() - 1;
}

// The part of a widget's picture at `rect` (in the widget's own pixels).
QImage Part(const QImage& shot, const QRect& rect) {
    const qreal dpr = shot.devicePixelRatio();
    return shot.copy(
        QRect((QPointF(rect.topLeft()) * dpr).toPoint(), (QSizeF(rect.size()) * dpr).toSize()));
}

// Some pixel clearly darker than the cell's ground: small digits drawn by the Windows font
// engine come out thin and grey, so a fixed "black enough" level would miss them.
bool HasText(const QImage& cell) {
    const int ground = cell.pixelColor(0, 0).lightness();
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (cell.pixelColor(x, y).lightness() < ground - 60)
                return true;
    return false;
}

} // namespace

void TestLayout::scrollBars_data() {
    QTest::addColumn<int>("teams");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("vertical");
    // 0 and 1 here: as many teams as the grid's height shows, and one more.
    QTest::addColumn<bool>("beyondSight");
    QTest::newRow("as many teams as fit") << 0 << 20 << false << true;
    QTest::newRow("one team more") << 1 << 20 << true << true;
    QTest::newRow("255 teams, 10 questions") << 255 << 10 << true << false;
    QTest::newRow("255 teams, 11 questions") << 255 << 11 << true << false;
    QTest::newRow("60 teams, 24 questions") << 60 << 24 << true << false;
    QTest::newRow("255 teams, 250 questions") << 255 << 250 << true << false;
    QTest::newRow("1 question") << 40 << 1 << true << false;
}

// The vertical bar shows when the teams do not fit; every layout of the table fits its width
// but for the blank end of the last column under that bar, so no horizontal bar shows.
void TestLayout::scrollBars() {
    QFETCH(int, teams);
    QFETCH(int, questions);
    QFETCH(bool, vertical);
    QFETCH(bool, beyondSight);
    if (beyondSight) {
        auto probe = ShownTable(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(probe.get()));
        teams += RowsInSight(probe->SGd);
    }
    WriteSettings({"[Main]", QStringLiteral("ComAmount=%1").arg(teams),
                   QStringLiteral("AmountQ=%1").arg(questions)});
    auto w = ShownTable(teams, 0);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->SGd->verticalScrollBar()->isVisible(), vertical);
    QVERIFY(!w->SGd->horizontalScrollBar()->isVisible());
    QCOMPARE(w->SGd->horizontalScrollBar()->maximum(), 0);
    // The grid reaches down to the window's bottom, less the margin it keeps at the left.
    QCOMPARE(w->SGd->geometry(), QRect(8, 88, 1001, w->centralWidget()->height() - 96));
    // The model still holds every cell; only the view shows the fixed ones apart.
    QCOMPARE(w->SGd->objectName(), QStringLiteral("SGd"));
    QCOMPARE(w->SGd->model()->rowCount(), teams + 1);
    QCOMPARE(w->SGd->model()->columnCount(), questions + 6);
    QCOMPARE(w->findChildren<QWidget*>(QStringLiteral("SGd")).size(), 1);
    QCOMPARE(w->SGd->ColWidth(0), 25);
}

void TestLayout::fixedCellsStayWhenScrolled_data() {
    QTest::addColumn<int>("teams");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("wideColumns"); // 0: as laid out
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("60 teams, 24 questions")
        << 60 << 24 << 0 << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("255 teams, 250 questions")
        << 255 << 250 << 0 << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("wide columns, across only")
        << 20 << 24 << 60 << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("wide columns, both ways")
        << 60 << 24 << 60 << Qt::KeyboardModifiers(Qt::ControlModifier);
}

// After End (Ctrl+End: the last team too) every fixed cell in sight looks exactly as the same
// cell of an unscrolled table large enough to show all cells: cream, with its own text, at
// the top or the left, beside its column or row. Run at scale factor 1 and 2.
void TestLayout::fixedCellsStayWhenScrolled() {
    QFETCH(int, teams);
    QFETCH(int, questions);
    QFETCH(int, wideColumns);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    WriteSettings({"[Main]", QStringLiteral("ComAmount=%1").arg(teams),
                   QStringLiteral("AmountQ=%1").arg(questions)});
    auto whole = ShownTable(teams, wideColumns);
    TStringGrid* all = whole->SGd;
    int width = 0;
    for (int c = 0; c < all->model()->columnCount(); ++c)
        width += all->ColWidth(c);
    all->resize(width, all->DefaultRowHeight() * (teams + 1));
    auto w = ShownTable(teams, wideColumns);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    TStringGrid* grid = w->SGd;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, modifiers);

    const int lastRow = modifiers != Qt::NoModifier ? teams : 1;
    QCOMPARE(grid->currentIndex(), grid->model()->index(lastRow, questions + 5));
    QScrollBar* down = grid->verticalScrollBar();
    QScrollBar* across = grid->horizontalScrollBar();
    QCOMPARE(down->value(), modifiers != Qt::NoModifier ? down->maximum() : 0);
    QCOMPARE(down->value() > 0, teams > RowsInSight(grid) && modifiers != Qt::NoModifier);
    QCOMPARE(across->value() > 0, wideColumns > 0);
    const QRect view = grid->viewport()->geometry();
    const QRect current = grid->visualRect(grid->currentIndex());
    QVERIFY(grid->viewport()->rect().contains(current.topLeft()));
    QVERIFY(current.bottom() < view.height());
    // Whole rows and columns from the top left, as in the designed grid: none is cut in part
    // under the header row or the place column.
    const QRect topLeft = grid->visualRect(grid->indexAt(QPoint(0, 0)));
    QCOMPARE(topLeft.topLeft(), QPoint(0, 0));

    const QImage shot = grid->grab().toImage();
    const QImage full = all->grab().toImage();
    const QColor cream(255, 251, 240);
    const int rowHeight = grid->DefaultRowHeight();
    const bool legible = grid->font().pointSize() > 1;
    // Empty when the fixed cell at `here` looks as the one at `there` in the unscrolled table.
    const auto fault = [&](const QRect& here, const QRect& there, const QString& what) {
        const QImage seen = Part(shot, here);
        if (seen != Part(full, there))
            return what + QStringLiteral(" differs from the unscrolled table");
        if (seen.pixelColor(0, 0) != cream)
            return what + QStringLiteral(" is not cream");
        return QString();
    };
    // The header row: every column in sight, the last question's among them.
    QList<int> headers{0};
    for (int c = 1; c < grid->model()->columnCount(); ++c) {
        const int x = grid->columnViewportPosition(c);
        if (x >= 0 && x + grid->columnWidth(c) <= view.width())
            headers << c;
    }
    QVERIFY(headers.contains(questions + 2));
    for (const int c : headers) {
        const int x = c == 0 ? 0 : view.left() + grid->columnViewportPosition(c);
        const int xAll = c == 0 ? 0 : all->viewport()->x() + all->columnViewportPosition(c);
        const int w = grid->ColWidth(c);
        const QString f = fault(QRect(x, 0, w, rowHeight), QRect(xAll, 0, w, rowHeight),
                                QStringLiteral("header of column %1").arg(c));
        QVERIFY2(f.isEmpty(), qPrintable(f));
        // Question columns of 2 pixels have no room for a text, and 1-point texts hardly show.
        if (w >= 20 && legible)
            QVERIFY2(HasText(Part(shot, QRect(x, 0, w - 1, rowHeight - 1))),
                     qPrintable(QStringLiteral("header of column %1 has no text").arg(c)));
    }
    // The place column: every team row in sight, the current one among them.
    QList<int> places;
    for (int r = 1; r <= teams; ++r) {
        const int y = grid->rowViewportPosition(r);
        if (y >= 0 && y + rowHeight <= view.height())
            places << r;
    }
    QVERIFY(places.contains(lastRow));
    for (const int r : places) {
        const int y = view.top() + grid->rowViewportPosition(r);
        const QRect there(0, rowHeight * r, grid->ColWidth(0), rowHeight);
        const QString f = fault(QRect(0, y, grid->ColWidth(0), rowHeight), there,
                                QStringLiteral("place of row %1").arg(r));
        QVERIFY2(f.isEmpty(), qPrintable(f));
        if (legible)
            QVERIFY2(HasText(Part(shot, QRect(0, y, grid->ColWidth(0) - 1, rowHeight - 1))),
                     qPrintable(QStringLiteral("place of row %1 has no text").arg(r)));
    }
}

void TestLayout::tableFollowsWindow_data() {
    QTest::addColumn<int>("screen");
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i)
        QTest::newRow(screens[i]->name().toUtf8().constData()) << i;
}

// On every screen the window's frame stays within the available area and its title bar on the
// screen; the picture, labels and timer keep their places, the grid its place, width and
// columns while it takes the window's height: a scroll bar where the teams do not fit, more
// teams in sight when the window grows.
void TestLayout::tableFollowsWindow() {
    QFETCH(int, screen);
    QScreen* s = QGuiApplication::screens().at(screen);
    const int teams = 27;
    WriteSettings({"[Main]", QStringLiteral("ComAmount=%1").arg(teams)});
    auto w = NewMainWindow();
    w->SetAlphaBlend(false);
    w->setScreen(s);
    w->move(s->availableGeometry().topLeft()); // on that screen before it is placed
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QRect available = s->availableGeometry();
    QTRY_COMPARE(w->frameGeometry(), FitFrame(TFrmMain::DesignedFrame, available));

    QCOMPARE(w->Image1->geometry(), QRect(16, 8, 97, 73));
    QCOMPARE(w->Label1->pos(), QPoint(344, 16));
    QCOMPARE(w->Label2->pos(), QPoint(672, 56));
    QCOMPARE(w->Label3->pos(), QPoint(820, 72));
    QCOMPARE(w->GBxTimer->geometry(), QRect(912, 0, 105, 73));
    const QWidget* client = w->centralWidget();
    TStringGrid* grid = w->SGd;
    QCOMPARE(grid->geometry(),
             QRect(8, 88, std::min(1001, client->width() - 16), client->height() - 96));
    QCOMPARE(grid->ColWidth(3), 28);
    QCOMPARE(grid->verticalScrollBar()->isVisible(), RowsInSight(grid) < teams);
    QCOMPARE(grid->horizontalScrollBar()->isVisible(), grid->width() < 1001);

    const int height = grid->height();
    w->resize(w->width(), w->height() + 3 * grid->DefaultRowHeight());
    QTRY_COMPARE(grid->height(), height + 3 * grid->DefaultRowHeight());
    QCOMPARE(grid->verticalScrollBar()->isVisible(), RowsInSight(grid) < teams);
}

namespace {

// The tooltip shown over cell (col, row) of the table.
QString CellTip(int col, int row) {
    // A tooltip goes a moment after it is hidden.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("the last tooltip stays");
    QWidget* viewport = FrmMain->SGd->viewport();
    const QPoint at = FrmMain->SGd->visualRect(FrmMain->Cells().index(row, col)).center();
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The darkest pixel of a cell as drawn, and the right-most one clearly darker than its ground.
struct Ink {
    int darkest = 255;
    int right = -1;
};

Ink InkOf(int col, int row) {
    TStringGrid* grid = FrmMain->SGd;
    const QImage shot = grid->viewport()->grab().toImage();
    QRect rect = grid->visualRect(FrmMain->Cells().index(row, col));
    rect.setWidth(rect.width() - 1); // the grid line
    const QImage cell = Part(shot, rect);
    Ink ink;
    const int ground = cell.pixelColor(0, cell.height() - 1).lightness();
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            const int l = cell.pixelColor(x, y).lightness();
            ink.darkest = std::min(ink.darkest, l);
            if (l < ground - 60)
                ink.right = std::max(ink.right, x);
        }
    return ink;
}

} // namespace

void TestLayout::cellToolTips_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip"); // "=": the text itself
    const QString counts = QStringLiteral("Считается взятым: любой текст — ответ");
    const QString whole = QStringLiteral("=");
    QTest::newRow("a name that fits") << 2 << "Знатоки"
                                      << "";
    QTest::newRow("a long name, whole") << 2
                                        << "Сборная клуба знатоков при городской библиотеке "
                                           "имени А. С. Пушкина"
                                        << whole;
    QTest::newRow("a long name like markup, as typed")
        << 2 << "<b>Жирные</b> & <i>курсивные</i> из соседнего города, команда №2" << whole;
    QTest::newRow("a 0 in a question") << 3 << "0" << counts;
    QTest::newRow("a - in a question") << 4 << "-" << counts;
    QTest::newRow("a - with blanks in a question") << 4 << " - " << counts;
    QTest::newRow("a + in a question") << 3 << "+"
                                       << "";
    QTest::newRow("a word too long for a question") << 3 << "взято верно" << whole;
    QTest::newRow("a 0 as a number") << 1 << "0"
                                     << "";
    QTest::newRow("a long name with many blanks")
        << 2 << QStringLiteral("Команда   из   пяти   человек   и   запасного   игрока") << whole;
}

// A text the cell cuts off shows whole in its tooltip; a "0" or "-" for a question says that
// it counts.
void TestLayout::cellToolTips() {
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(QString, tip);
    auto w = ShownTable(3, 0);
    SetCell(col, 2, text);
    SetCell(2, 1, QStringLiteral("Сборная клуба знатоков при городской библиотеке"));
    const QString shown = CellTip(col, 2);
    if (tip != QLatin1String("=")) {
        QCOMPARE(shown, tip);
        return;
    }
    // Markup, where a tooltip would take it so, is escaped: the tooltip reads as the text.
    QTextDocument read;
    if (Qt::mightBeRichText(shown))
        read.setHtml(shown);
    else
        read.setPlainText(shown);
    QCOMPARE(read.toPlainText().simplified(), text.simplified());
    QVERIFY(!shown.isEmpty());
}

// A "0" or "-" typed for a question counts, but reads as a miss: drawn grey with a mark in its
// corner, unlike a "+" in black.
void TestLayout::missLikeMarksLookApart() {
    WriteSettings({"[Main]", "ComAmount=3", "AmountQ=10"});
    auto w = ShownTable(3, 0);
    SetCell(3, 1, QStringLiteral("+"));
    SetCell(4, 1, QStringLiteral("0"));
    SetCell(3, 2, QStringLiteral("-"));
    SetCell(4, 2, QStringLiteral("1"));
    w->SGd->setCurrentIndex(w->Cells().index(3, 1));
    QCoreApplication::processEvents();
    QVERIFY(InkOf(3, 1).darkest < 60);
    QVERIFY(InkOf(4, 2).darkest < 60);
    for (const QPoint cell : {QPoint(4, 1), QPoint(3, 2)}) {
        const Ink ink = InkOf(cell.x(), cell.y());
        QVERIFY2(ink.darkest >= 90, qPrintable(QString::number(ink.darkest)));
        const QRect rect = w->SGd->visualRect(w->Cells().index(cell.y(), cell.x()));
        const QImage shot = w->SGd->viewport()->grab().toImage();
        const QColor corner =
            Part(shot, rect)
                .pixelColor(Part(shot, rect).width() - 3 * int(shot.devicePixelRatio()), 1);
        QVERIFY2(corner.red() > 180 && corner.blue() < 80, qPrintable(corner.name()));
    }
    // Current, it is drawn the same way.
    w->SGd->setCurrentIndex(w->Cells().index(1, 4));
    w->SGd->setFocus();
    QCoreApplication::processEvents();
    QVERIFY(InkOf(4, 1).darkest >= 90);
}

void TestLayout::numberColumnFitsItsNumbers_data() {
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("number");
    QTest::newRow("101, 20 questions") << 20 << "101";
    QTest::newRow("101, 10 questions") << 10 << "101";
    QTest::newRow("1234, 10 questions") << 10 << "1234";
    QTest::newRow("101, 24 questions") << 24 << "101";
}

// The number column widens to show its widest number whole, the names giving it the room, and
// narrows again when the number goes.
void TestLayout::numberColumnFitsItsNumbers() {
    QFETCH(int, questions);
    QFETCH(QString, number);
    WriteSettings({"[Main]", "ComAmount=3", QStringLiteral("AmountQ=%1").arg(questions)});
    auto w = ShownTable(3, 0);
    TStringGrid* grid = w->SGd;
    QCOMPARE(grid->ColWidth(1), 25);
    QCOMPARE(grid->ColWidth(2), 200);
    SetCell(1, 1, QStringLiteral("7"));
    SetCell(1, 2, number);
    QCoreApplication::processEvents();
    QCOMPARE(CellTip(1, 2), QString());
    // Drawn whole: its last pixels stand clear of the cell's edge.
    const Ink ink = InkOf(1, 2);
    const int cellWidth =
        int((grid->ColWidth(1) - 1) * grid->viewport()->grab().devicePixelRatio());
    QVERIFY2(ink.right >= 0 && ink.right < cellWidth - 2,
             qPrintable(QStringLiteral("%1 of %2").arg(ink.right).arg(cellWidth)));
    QCOMPARE(grid->ColWidth(1) + grid->ColWidth(2), 225);
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
    SetCell(1, 2, QString());
    QCOMPARE(grid->ColWidth(1), 25);
    QCOMPARE(grid->ColWidth(2), 200);
}

// The header row's borders drag: the column takes the width, a cut name shows whole, and the
// width holds through a count and its undo; a table of another question count starts from the
// designed widths again.
void TestLayout::columnsWidenedByDragging() {
    WriteSettings({"[Main]", "ComAmount=3", "AmountQ=20"});
    auto w = ShownTable(3, 0);
    TStringGrid* grid = w->SGd;
    const QString name = QStringLiteral("Сборная клуба знатоков при городской библиотеке");
    SetCell(2, 2, name);
    QCOMPARE(CellTip(2, 2), name);
    auto* strip = grid->findChild<QHeaderView*>(QStringLiteral("SGdFixedRow"));
    QVERIFY(strip);
    QWidget* bar = strip->viewport();
    const auto border = [strip](int col) {
        return QPoint(strip->sectionViewportPosition(col) + strip->sectionSize(col) - 1,
                      strip->height() / 2);
    };
    // Sent straight to the bar: a moved system pointer reaches it only later on some platforms.
    const auto hover = [bar](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &move);
    };
    hover(border(2));
    QCOMPARE(bar->cursor().shape(), Qt::SplitHCursor);
    hover(border(2) - QPoint(20, 0));
    QCOMPARE(bar->cursor().shape(), Qt::PointingHandCursor);

    const auto drag = [bar](QPoint from, int by) {
        QTest::mousePress(bar, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(by, 0), bar->mapToGlobal(from),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(by, 0));
    };
    drag(border(2), 150);
    QCOMPARE(grid->ColWidth(2), 350);
    QCOMPARE(CellTip(2, 2), QString());
    drag(border(5), -10);
    QCOMPARE(grid->ColWidth(5), 18);
    QCOMPARE(grid->ColWidth(4), 28);
    // A click on the header row away from a border selects nothing and moves nothing.
    QTest::mouseClick(bar, Qt::LeftButton, {}, border(4) - QPoint(10, 0));
    QCOMPARE(grid->ColWidth(4), 28);

    for (int r = 1; r <= 3; ++r)
        SetCell(2, r, QStringLiteral("Команда %1").arg(r));
    SetCell(3, 3, QStringLiteral("+"));
    w->Image1Click();
    QCOMPARE(Cell(2, 1), QStringLiteral("Команда 3"));
    QCOMPARE(grid->ColWidth(2), 350);
    w->SGdEditing->Undo();
    QCOMPARE(Cell(2, 1), QStringLiteral("Команда 1"));
    QCOMPARE(grid->ColWidth(2), 350);
    QCOMPARE(grid->ColWidth(5), 18);
    // The numbers widen from the dragged width, and the names keep theirs where they can.
    SetCell(1, 1, QStringLiteral("1234567"));
    QVERIFY(grid->ColWidth(1) > 25);
    QCOMPARE(grid->ColWidth(1) + grid->ColWidth(2), 375);

    w->Kernel().QuestionCount = 12;
    w->SetUpTable();
    QCOMPARE(grid->ColWidth(2), 200);
    QCOMPARE(grid->ColWidth(5), 46);
}

QTEST_MAIN(TestLayout)
#include "test_layout.moc"
