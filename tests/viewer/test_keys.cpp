// The results table and the main window through real key events: editing, clearing, undo and
// redo, copy and paste, the window's shortcuts, the current cell after ranking, and the open
// cell editor that every command commits first.
#include "AllWindows.h"
#include "GridEditing.h"
#include "KeyScript.h"
#include "ModalHelper.h"
#include "TextFile.h"
#include "TourFormat.h"
#include "ViewerFixture.h"
#include "Widgets.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

namespace {

// Three teams, two questions: columns 1 number, 2 team, 3 and 4 questions, 5 to 7 sums.
const QStringList ThreeTeams{"1|A|+||1|1|2", "2|B||-|1|1|1", "3|C|+|+|2|2|3"};

// Each string fills one team row from column 1. Empty parts are kept by split(), so "1|A|+||1|1|2"
// writes seven cells and clears column 4. The sums are written as plain text and need not be what
// a count would give.
void Fill(const QStringList& rows) {
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(u'|');
        for (int c = 0; c < cells.size(); ++c)
            SetCell(c + 1, r + 1, cells[c]);
    }
}

// The view returns the widget placed on an index, an open editor included, so a non-null result
// means the current cell is being edited. An editor on another cell would not be noticed.
bool EditorOpen() {
    return FrmMain->SGd->indexWidget(FrmMain->SGd->currentIndex()) != nullptr;
}

// Team rows as "number|team|marks|sums", then the current cell as "@column,row", with a "*"
// while its editor is open.
QString Table() {
    // Row 0 and column 0 are the fixed headings and are left out. ThreeTeams with the cursor on
    // A's second question and its editor open reads "1|A|+||1|1|2 / 2|B||-|1|1|1 / 3|C|+|+|2|2|3
    // @4,1*".
    QStringList rows;
    for (int r = 1; r < FrmMain->Cells().RowCount(); ++r)
        rows << Row(r, 1, FrmMain->Cells().ColCount() - 1).join(u'|');
    const QModelIndex at = FrmMain->SGd->currentIndex();
    return rows.join(QStringLiteral(" / ")) +
           QStringLiteral(" @%1,%2").arg(at.column()).arg(at.row()) +
           (EditorOpen() ? QStringLiteral("*") : QString());
}

// Builds the same text as Table() for a closed editor; a case that expects an open one adds the
// "*" itself.
QString Expected(const QStringList& rows, int col, int row) {
    return rows.join(QStringLiteral(" / ")) + QStringLiteral(" @%1,%2").arg(col).arg(row);
}

using Steps = QList<std::pair<QString, QString>>; // keys, then the table they leave

} // namespace

// The tests share the settings file, the autosave file, the clipboard and the global FrmMain. Most
// of them build a GameWindow, fill it, send keys through TypeKeys() and compare the whole table
// with the cursor, so that a change in an unexpected cell fails too.
class TestKeys : public QObject {
    Q_OBJECT
private slots:
    // The clipboard and the autosave outlive a window, so text copied or a table saved by one test
    // could otherwise turn up in the next.
    void init() {
        QFile::remove(AutosavePath());
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() {
        WriteSettings({});
        QFile::remove(AutosavePath());
    }

    void sequences_data();
    void sequences();
    void copyGivesTabSeparatedLines();
    void pasteLineBreaks_data();
    void pasteLineBreaks();
    void pasteRefusesWhatTheCodePageCannotHold();
    void pasteOfZerosAsks_data();
    void pasteOfZerosAsks();
    void historyHoldsWholeTableSteps_data();
    void historyHoldsWholeTableSteps();
    void shortcuts();
    void f9MatchesAClickOnThePicture();
    void currentCellFollowsItsTeam_data();
    void currentCellFollowsItsTeam();
    void rankedTeamStaysInView();
    void commandsCommitAnOpenEditor_data();
    void commandsCommitAnOpenEditor();
    void clickSelectsWhatItHits_data();
    void clickSelectsWhatItHits();
    void clickInAPastedBlockKeepsSixtyTeamsMarks();
    void nothingSlipsThrough_data();
    void nothingSlipsThrough();
    void hugePasteKeepsWhatFits_data();
    void hugePasteKeepsWhatFits();
    void historyKeepsTheLatestSteps();
};

void TestKeys::sequences_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<Steps>("steps");
    const QStringList t = ThreeTeams;
    // Gives a copy of the three teams with one row replaced; rows count from 1 here, as in the
    // table.
    auto with = [&t](int row, const QString& line) {
        QStringList out = t;
        out[row - 1] = line;
        return out;
    };

    // Each undo puts the cursor back on the cell it changed: 4,2 and then 4,1. The third undo
    // finds the history empty and must change nothing, and the two redos then bring back "x" and
    // "y" in turn.
    QTest::newRow("typing edits, Enter moves down, undo and redo")
        << QString() << QPoint(4, 1)
        << Steps{{"x<Enter>", Expected(with(1, "1|A|+|x|1|1|2"), 4, 2)},
                 {"y<Return>",
                  Expected(with(1, "1|A|+|x|1|1|2"), 4, 3).replace("2|B||-|", "2|B||y|")},
                 {"<Ctrl+Z>", Expected(with(1, "1|A|+|x|1|1|2"), 4, 2)},
                 {"<Ctrl+Z>", Expected(t, 4, 1)},
                 {"<Ctrl+Z>", Expected(t, 4, 1)},
                 {"<Ctrl+Y>", Expected(with(1, "1|A|+|x|1|1|2"), 4, 1)},
                 {"<Ctrl+Shift+Z>",
                  Expected(with(1, "1|A|+|x|1|1|2"), 4, 2).replace("2|B||-|", "2|B||y|")}};
    // Row 3 is the last team, so the second Enter has nowhere to go and must neither wrap nor open
    // an editor.
    QTest::newRow("Enter without an editor moves down and stops at the last team")
        << QString() << QPoint(2, 2)
        << Steps{{"<Enter>", Expected(t, 2, 3)}, {"<Enter>", Expected(t, 2, 3)}};
    // Tab stores the typed "+" before moving on. The undo at the end jumps from 3,3 back to 3,2,
    // the cell where the change was made.
    QTest::newRow("Tab and Shift+Tab move across")
        << QString() << QPoint(3, 2)
        << Steps{{"+<Tab>", Expected(with(2, "2|B|+|-|1|1|1"), 4, 2)},
                 {"<Enter>", Expected(with(2, "2|B|+|-|1|1|1"), 4, 3)},
                 {"<Shift+Tab>", Expected(with(2, "2|B|+|-|1|1|1"), 3, 3)},
                 {"<Ctrl+Z>", Expected(t, 3, 2)}};
    // Six steps right and one down select columns 1 to 7 of two rows. Only columns 1 to 4 are
    // cleared, since 5 to 7 hold sums, and the whole clearing is a single step that undo takes
    // back at once.
    QTest::newRow("Delete clears a selection, sums stay")
        << QString() << QPoint(1, 1)
        << Steps{{"<Shift+Right>*6<Shift+Down><Delete>",
                  Expected({"||||1|1|2", "||||1|1|1", t[2]}, 7, 2)},
                 {"<Ctrl+Z>", Expected(t, 1, 1)},
                 {"<Ctrl+Y>", Expected({"||||1|1|2", "||||1|1|1", t[2]}, 1, 1)}};
    // Down does nothing in the last row, so the second Backspace meets the same cell, now empty.
    // It must leave no step, or the one undo after it would not bring back the "+".
    QTest::newRow("Backspace clears the current cell")
        << QString() << QPoint(3, 3)
        << Steps{{"<Backspace>", Expected(with(3, "3|C||+|2|2|3"), 3, 3)},
                 {"<Down><Backspace>", Expected(with(3, "3|C||+|2|2|3"), 3, 3)},
                 {"<Ctrl+Z>", Expected(t, 3, 3)}};
    // The line break at the end opens no third line. Pasted lines of two values leave the marks to
    // their right alone.
    QTest::newRow("paste a team list, one undo step")
        << QStringLiteral("7\tЗнатоки\n8\tЭрудиты\n") << QPoint(1, 2)
        << Steps{{"<Ctrl+V>", Expected({t[0], "7|Знатоки||-|1|1|1", "8|Эрудиты|+|+|2|2|3"}, 1, 2)},
                 {"<Ctrl+Z>", Expected(t, 1, 2)},
                 {"<Ctrl+Y>", Expected({t[0], "7|Знатоки||-|1|1|1", "8|Эрудиты|+|+|2|2|3"}, 1, 2)}};
    // From column 3, "a" and "b" land in the two questions, "c" and "d" would land in the sums and
    // are dropped, and "g" would need a fourth team row.
    QTest::newRow("paste clipped to team rows and kept columns")
        << QStringLiteral("a\tb\tc\td\ne\tf\ng") << QPoint(3, 2)
        << Steps{{"<Ctrl+V>", Expected({t[0], "2|B|a|b|1|1|1", "3|C|e|f|2|2|3"}, 3, 2)}};
    // Text with tabs or line breaks is not for one cell, so the editor first stores what was typed
    // and the block then goes into the table. That makes two steps: the first undo returns
    // "Новое", the second the old name.
    QTest::newRow("a block pasted into an open editor goes into the cells")
        << QStringLiteral("P\tQ\nR") << QPoint(2, 1)
        << Steps{{"Новое", Expected(t, 2, 1) + "*"},
                 {"<Ctrl+V>", Expected({"1|P|Q||1|1|2", "2|R||-|1|1|1", t[2]}, 2, 1)},
                 {"<Ctrl+Z>", Expected(with(1, "1|Новое|+||1|1|2"), 2, 1)},
                 {"<Ctrl+Z>", Expected(t, 2, 1)}};
    // The trailing line break does not turn the text into a block, so it goes into the editor and
    // replaces the name there.
    QTest::newRow("one line pasted into an open editor stays one name")
        << QStringLiteral("Имя\r\n") << QPoint(2, 3)
        << Steps{{"<F2><Ctrl+V><Enter>", Expected(with(3, "3|Имя|+|+|2|2|3"), 2, 3)},
                 {"<Ctrl+Z>", Expected(t, 2, 3)}};
    // The editor opened by F2 has no change of its own to take back, so Ctrl+Z closes it and
    // undoes the last step in the table.
    QTest::newRow("undo inside an untouched editor undoes the last step")
        << QString() << QPoint(3, 1)
        << Steps{{"-<Enter><Up><F2>", Expected(with(1, "1|A|-||1|1|2"), 3, 1) + "*"},
                 {"<Ctrl+Z>", Expected(t, 3, 1)}};
    // Ctrl+Home, Home, Up and Left all stop at row 1 and column 1. Tab from the last column goes
    // on to column 1 of the next row, not to the heading in column 0.
    QTest::newRow("the cursor keeps off the fixed row and column")
        << QString() << QPoint(3, 2)
        << Steps{{"<Ctrl+Home>", Expected(t, 1, 1)},
                 {"<Up><Left>", Expected(t, 1, 1)},
                 {"<Down><Home>", Expected(t, 1, 2)},
                 {"<End><Tab>", Expected(t, 1, 3)},
                 {"<PgUp>", Expected(t, 1, 1)}};
}

void TestKeys::sequences() {
    QFETCH(QString, clipboard);
    QFETCH(QPoint, start);
    QFETCH(Steps, steps);
    // The window has to exist first, because Fill() and SetCurrentCell() reach the table through
    // FrmMain.
    GameWindow w({"[Main]", "ComAmount=3", "AmountQ=2"});
    Fill(ThreeTeams);
    SetCurrentCell(start.x(), start.y());
    QGuiApplication::clipboard()->setText(clipboard);
    ModalHelper modals; // a paste that does not fit says so
    // The steps of a case build on each other: every expected table shows the state after all the
    // keys so far. The message names the keys that went wrong, as the data row alone would not.
    for (const auto& [keys, table] : steps) {
        TypeKeys(keys);
        QVERIFY2(Table() == table,
                 qPrintable(
                     QStringLiteral("after %1:\n   got %2\nwanted %3").arg(keys, Table(), table)));
    }
}

void TestKeys::copyGivesTabSeparatedLines() {
    GameWindow w({"[Main]", "ComAmount=3", "AmountQ=2"});
    Fill(ThreeTeams);
    SetCurrentCell(2, 1);
    // One step right and two down from 2,1 select names and first questions of all three teams.
    // Cells are parted by tabs and rows by line feeds; B's empty mark still has its tab, and no
    // break follows the last row.
    TypeKeys("<Shift+Right><Shift+Down>*2<Ctrl+C>");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A\t+\nB\t\nC\t+"));
    // Back in at another place: the same cells again, the last line left out.
    SetCurrentCell(2, 2);
    ModalHelper modals;
    TypeKeys("<Ctrl+V>");
    // The lines for A and B land in rows 2 and 3. B's empty mark is pasted as an empty text and
    // clears C's "+" in column 3, while column 4 lies outside the block and keeps its marks.
    QCOMPARE(Table(), Expected({ThreeTeams[0], "2|A|+|-|1|1|1", "3|B||+|2|2|3"}, 2, 2));
    QCOMPARE(DescribeAll(modals.seen),
             DescribeAll({NoteBox(QStringLiteral("Вставка произведена не полностью"),
                                  QStringLiteral("Вставлено не всё: не поместились строки "
                                                 "вставленного текста: 1."))}));
    // A single cell is copied as its bare text, with no tab or line break added.
    SetCurrentCell(4, 3);
    TypeKeys("<Ctrl+C>");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("+"));
}

void TestKeys::pasteLineBreaks_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("LF") << "X\t1\nY\t2";
    QTest::newRow("CR LF") << "X\t1\r\nY\t2";
    QTest::newRow("trailing LF") << "X\t1\nY\t2\n";
    QTest::newRow("trailing CR LF") << "X\t1\r\nY\t2\r\n";
}

// All four texts must give the same table. If a closing break counted as one more line, its empty
// text would go to row 3 and wipe out C's name.
void TestKeys::pasteLineBreaks() {
    QFETCH(QString, text);
    GameWindow w({"[Main]", "ComAmount=3", "AmountQ=2"});
    Fill(ThreeTeams);
    SetCurrentCell(2, 1);
    QGuiApplication::clipboard()->setText(text);
    TypeKeys("<Ctrl+V>");
    QCOMPARE(Table(), Expected({"1|X|1||1|1|2", "2|Y|2|-|1|1|1", ThreeTeams[2]}, 2, 1));
}

void TestKeys::pasteRefusesWhatTheCodePageCannotHold() {
    GameWindow w({"[Main]", "ComAmount=3", "AmountQ=2"});
    Fill(ThreeTeams);
    SetCurrentCell(2, 1);
    // A step made before the refused paste: the undo further down must reach this typing, which
    // proves that the refusal left nothing in the history.
    TypeKeys("Z<Enter>");
    ModalHelper modals;
    // The character sits in the second line, and yet the valid first line must not be written
    // either: the whole text is checked before any cell changes.
    QGuiApplication::clipboard()->setText(QStringLiteral("Альфа\nБета 😀\nГамма"));
    SetCurrentCell(2, 1);
    TypeKeys("<Ctrl+V>");
    QCOMPARE(modals.seen.size(), 1u);
    QCOMPARE(Describe(modals.seen[0]),
             Describe(NoteBox(QStringLiteral("Вставка не произведена"),
                              QStringLiteral("В строке 2 вставляемого текста есть знак «😀», "
                                             "которого нет в кодировке Windows-1251. Таблица не "
                                             "изменена."))));
    const QString typed = Expected({"1|Z|+||1|1|2", ThreeTeams[1], ThreeTeams[2]}, 2, 1);
    QCOMPARE(Table(), typed);
    // The refused paste left no step behind: undo takes back the typing.
    TypeKeys("<Ctrl+Z>");
    QCOMPARE(Table(), Expected(ThreeTeams, 2, 1));
    // A character in a part that falls outside the table refuses nothing; the line is counted.
    QGuiApplication::clipboard()->setText(QStringLiteral("Альфа\nБета\nГамма\nΩ"));
    // Three names fill the three rows, so the fourth line with its "Ω" is never stored. It is
    // reported as a line left out, not as a character refused.
    TypeKeys("<Ctrl+V>");
    QCOMPARE(modals.seen.size(), 2u);
    QCOMPARE(modals.seen[1].text,
             QStringLiteral("Вставлено не всё: не поместились строки вставленного текста: 1."));
    // The names go in under column 2 only, so the marks and sums beside them stay.
    QCOMPARE(Table(), Expected({"1|Альфа|+||1|1|2", "2|Бета||-|1|1|1", "3|Гамма|+|+|2|2|3"}, 2, 1));
    // The editor refuses it too, and says so.
    TypeKeys("<F2><End>Ω<Enter>");
    // The editor drops the character alone and keeps the rest of its text, so the name is
    // unchanged after Enter.
    QCOMPARE(Cell(2, 1), QStringLiteral("Альфа"));
    QCOMPARE(modals.seen.size(), 3u);
    QCOMPARE(Describe(modals.seen[2]),
             Describe(NoteBox(QStringLiteral("Знак не принят"),
                              QStringLiteral("Знака «Ω» нет в кодировке Windows-1251: в таблицу "
                                             "его не записать."))));
}

void TestKeys::pasteOfZerosAsks_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("keys"); // from team A's first question
    // The answer to the question, None where none is asked.
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("rows");
    const QStringList t = ThreeTeams;
    // NoButton stands for a paste that must raise no question, and the test then queues no answer
    // for it.
    const auto none = QMessageBox::NoButton;
    // From 3,1 the three values go down the first question. With Yes the 0 becomes an empty cell,
    // which a count takes as not answered.
    QTest::newRow("a checker's column of 1 and 0, Yes: the zeros are misses")
        << "1\r\n0\r\n1\r\n"
        << "" << QMessageBox::Yes << QStringList{"1|A|1||1|1|2", t[1], "3|C|1|+|2|2|3"};
    // With No the 0 is written as text, and any text in a question cell can count as taken, which
    // is why the paste asks.
    QTest::newRow("the same column, No: pasted as it is")
        << "1\r\n0\r\n1\r\n"
        << "" << QMessageBox::No << QStringList{"1|A|1||1|1|2", "2|B|0|-|1|1|1", "3|C|1|+|2|2|3"};
    // A "-" is treated like a 0, and the values on both sides of the block are judged cell by
    // cell: B gets an empty cell and a "+", C the reverse.
    QTest::newRow("+ and - across both questions, Yes")
        << "-\t+\n+\t-"
        << "<Down>" << QMessageBox::Yes << QStringList{t[0], "2|B||+|1|1|1", "3|C|+||2|2|3"};
    // A single value fills the selection, so one 0 empties the four question cells of A and B.
    QTest::newRow("one 0 onto selected questions, Yes")
        << "0"
        << "<Shift+Right><Shift+Down>" << QMessageBox::Yes
        << QStringList{"1|A|||1|1|2", "2|B|||1|1|1", t[2]};
    // From column 1 the first 0 is a team number and is kept; only the last one falls into a
    // question and becomes empty.
    QTest::newRow("names beside the marks keep their 0, Yes")
        << "0\tN\t1\t0"
        << "<Left><Left>" << QMessageBox::Yes << QStringList{"0|N|1||1|1|2", t[1], t[2]};
    // The "x" shows that the block is not a plain list of hits and misses, so its 0 is written as
    // it is, without a question.
    QTest::newRow("other marks among them: not asked")
        << "x\t0"
        << "" << none << QStringList{"1|A|x|0|1|1|2", t[1], t[2]};
    QTest::newRow("ones alone: not asked")
        << "1\n1"
        << "<Right>" << none << QStringList{"1|A|+|1|1|1|2", "2|B||1|1|1|1", t[2]};
    // No question column is touched, so the 0 is simply a team number.
    QTest::newRow("a 0 in the number column alone: not asked")
        << "0"
        << "<Left><Left>" << none << QStringList{"0|A|+||1|1|2", t[1], t[2]};
}

// A column of 1 and 0 pasted from a checker's sheet would give every team the question: the
// paste asks once whether its zeros are misses. Either answer is one step of the history.
void TestKeys::pasteOfZerosAsks() {
    QFETCH(QString, clipboard);
    QFETCH(QString, keys);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, rows);
    GameWindow w({"[Main]", "ComAmount=3", "AmountQ=2"});
    Fill(ThreeTeams);
    SetCurrentCell(3, 1);
    // Empty keys leave the cursor on A's first question; the others move it or select cells before
    // the clipboard is set.
    TypeKeys(keys);
    QGuiApplication::clipboard()->setText(clipboard);
    ModalHelper modals;
    // An answer is queued only where a question is expected, and the list of dialogs seen is
    // compared in both cases, so a needless question fails as well.
    if (answer != QMessageBox::NoButton)
        modals.ThenPress(answer);
    TypeKeys("<Ctrl+V>");
    QCOMPARE(DescribeAll(modals.seen),
             answer == QMessageBox::NoButton
                 ? QStringList()
                 : DescribeAll({QuestionBox(
                       QStringLiteral("Вставка"),
                       QStringLiteral("Вставить 0 и «-» как невзятые (пустые клетки)?"))}));
    // Everything from " @" on is cut away, as only the contents of the rows are checked here and
    // not the cursor.
    QCOMPARE(Table().section(QStringLiteral(" @"), 0, 0), rows.join(QStringLiteral(" / ")));
    // One undo must bring back all the cells, so turning the zeros into empty cells cannot be a
    // second step after the paste.
    TypeKeys("<Ctrl+Z>");
    QCOMPARE(Table().section(QStringLiteral(" @"), 0, 0), ThreeTeams.join(QStringLiteral(" / ")));
}

void TestKeys::historyHoldsWholeTableSteps_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("compute") << "compute";
    QTest::newRow("load") << "load";
    QTest::newRow("continue") << "continue";
    QTest::newRow("settings") << "settings";
    QTest::newRow("compute refused keeps it") << "refused";
}

// The program's own whole-table changes are steps of the history like typing: one Ctrl+Z takes
// back a count, a Load, a Continue or new settings, and the next one what was typed before it.
void TestKeys::historyHoldsWholeTableSteps() {
    QFETCH(QString, command);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.tour"));
    GameWindow w({"[Main]", "ComAmount=3", "AmountQ=2"});
    Fill(ThreeTeams);
    // Saved before the "+" is typed, so loading or continuing this file really changes the table.
    FrmMain->WriteTournamentFile(file);
    SetCurrentCell(4, 1);
    // This is the step beneath the command. After the command is undone, the next undo has to
    // reach it.
    TypeKeys("+<Enter>");
    // A team without a name makes the count refuse. The name is cleared through SetCell, and the
    // single undo below must still take back the "+", so neither this change nor the refused count
    // may be a step.
    if (command == QLatin1String("refused"))
        SetCell(2, 3, QString());
    // The team rows alone: where the current cell goes after a step is the view's own.
    const auto Rows = [] { return Table().section(QStringLiteral(" @"), 0, 0); };
    const QString before = Rows();
    ModalHelper modals;
    if (command == QLatin1String("compute") || command == QLatin1String("refused")) {
        TypeKeys("<F9>");
    } else if (command == QLatin1String("settings")) {
        // Other counts than the window offers lay the table out afresh, which may be asked.
        modals.Then([](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->button(QMessageBox::Yes))
                box->button(QMessageBox::Yes)->click();
            else
                static_cast<QDialog*>(w)->reject();
        });
        FrmMain->NTunings->trigger();
        QTest::mouseClick(FrmTuning->SBSaveExit, Qt::LeftButton);
    } else {
        // The answers are used up in the order the dialogs open: first the question about the
        // changed table, then the choice of file.
        modals.ThenPress(QMessageBox::No); // not saving the changed table
        modals.ThenChooseFile(file);
        (command == QLatin1String("load") ? FrmMain->NLoad : FrmMain->NProdolz)->trigger();
    }
    const QString after = Rows();
    // For the refused count this takes back the typed mark straight away; in the other cases it
    // takes back the whole change made by the command.
    TypeKeys("<Ctrl+Z>");
    if (command == QLatin1String("refused")) {
        QCOMPARE(Cell(4, 1), QString());
        return;
    }
    QCOMPARE(Rows(), before);
    TypeKeys("<Ctrl+Z>");
    QCOMPARE(Cell(4, 1), QString()); // the "+" typed before it
    // Two undos empty the history, so the command was exactly one step and the cells set by Fill()
    // were none.
    QVERIFY(!FrmMain->SGdEditing->History()->canUndo());
    // Both steps are redone, the typing and then the command, and must end in the very table the
    // command had left.
    TypeKeys("<Ctrl+Y>*2");
    QCOMPARE(Rows(), after);
}

void TestKeys::shortcuts() {
    GameWindow w({"[Main]", "ComAmount=3", "AmountQ=2"});
    Fill(ThreeTeams);
    QCOMPARE(FrmMain->NSave->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(FrmMain->NLoad->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(FrmMain->NSave->text(), QStringLiteral("Сохранить"));
    QVERIFY(FrmMain->Image1->toolTip().contains(QStringLiteral("(F9)")));
    QVERIFY(FrmMain->SpBTimer->toolTip().contains(QStringLiteral("(F5)")));

    // The timer key from the table and from an open editor.
    TypeKeys("<F5>");
    QVERIFY(FrmMain->TSec->isActive());
    // The tick is called by hand, so the check does not have to wait for a real second to pass.
    FrmMain->TSecTimer();
    QCOMPARE(FrmMain->G->Progress(), 1);
    // F5 works inside an open editor too: it stops the timer and sets the progress back to 0, but
    // the editor stays open, as the timer does not touch the table.
    TypeKeys("+<F5>");
    QVERIFY(!FrmMain->TSec->isActive());
    QCOMPARE(FrmMain->G->Progress(), 0);
    QVERIFY(EditorOpen());
    TypeKeys("<Escape>");

    // Ctrl+S and Ctrl+O open their dialogs, from an open editor too.
    QStringList dialogs;
    ModalHelper modals;
    // Notes which dialog came up and rejects it, so that neither shortcut saves or loads anything.
    auto record = [&dialogs](QWidget* d) {
        dialogs << d->objectName();
        static_cast<QDialog*>(d)->reject();
    };
    modals.Then(record);
    TypeKeys("<Ctrl+S>");
    SetCurrentCell(2, 1);
    // Leaves a typed but unfinished name, so that Ctrl+O has to store it first. The stored name is
    // what makes the question about saving appear before the file dialog.
    TypeKeys("Q");
    QVERIFY(EditorOpen());
    modals.ThenPress(QMessageBox::No); // the typed name changed the table: not saved
    modals.Then(record);
    TypeKeys("<Ctrl+O>");
    QCOMPARE(dialogs, (QStringList{"SaveDlg", "OpenDlg"}));
    QVERIFY(!EditorOpen());
}

// Counts the same table twice, by mouse and by key, in a fresh window each time, and compares both
// the table and the bytes of the autosave.
void TestKeys::f9MatchesAClickOnThePicture() {
    const QStringList settings{"[Main]", "ComAmount=4", "AmountQ=3", "NameTournament=Кубок"};
    const QStringList teams{"1|A|+|+||0|0|0", "2|B|||+|0|0|0", "3|C|1|x||0|0|0", "4|D|+|+||0|0|0"};
    QString tables[2];
    QByteArray saved[2];
    for (int run = 0; run < 2; ++run) {
        // Without this the second run could read the file of the first and match it without having
        // saved anything.
        QFile::remove(AutosavePath());
        GameWindow w(settings);
        Fill(teams);
        ModalHelper modals;
        if (run == 0)
            QTest::mouseClick(FrmMain->Image1, Qt::LeftButton);
        else
            TypeKeys("<F9>");
        QVERIFY(modals.seen.empty());
        tables[run] = Table();
        saved[run] = TextFile::ReadAll(AutosavePath());
    }
    QCOMPARE(tables[1], tables[0]);
    QCOMPARE(saved[1], saved[0]);
    // Makes sure that the two equal results are a real count. Questions 1 and 2 were each missed
    // by B alone and are worth 1, so A has 2 taken, 2 in total and a rating of 2, and C moves up
    // past B.
    QVERIFY(tables[0].startsWith(QStringLiteral("1|A|+|+||2|2|2 / 3|C|")));
}

void TestKeys::currentCellFollowsItsTeam_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    // B, in row 2, ends last by questions and first by rating.
    QTest::newRow("by questions") << "SortedOnPoints=1" << QPoint(5, 2) << QPoint(5, 4);
    // Only B took question 3, which three teams missed, so it brings B a rating of 3. The other
    // three have 1 + 1 = 2 each.
    QTest::newRow("by rating") << "SortedOnPoints=0" << QPoint(2, 2) << QPoint(2, 1);
    QTest::newRow("rows kept") << "VisualSorted=0" << QPoint(3, 2) << QPoint(3, 2);
    // C has as many questions as A and D. It rises from row 3 to row 2 only because B drops from
    // row 2 to the end.
    QTest::newRow("C moves up") << "SortedOnPoints=1" << QPoint(1, 3) << QPoint(1, 2);
}

void TestKeys::currentCellFollowsItsTeam() {
    QFETCH(QString, settings);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    // The case's setting is added as the last line of the [Main] section; settings not named there
    // are left to their defaults.
    GameWindow w({"[Main]", "ComAmount=4", "AmountQ=3", settings});
    Fill({"1|A|+|+||0|0|0", "2|B|||+|0|0|0", "3|C|1|x||0|0|0", "4|D|+|+||0|0|0"});
    SetCurrentCell(from.x(), from.y());
    // The name is taken before the count, because afterwards the row number alone no longer tells
    // which team it was.
    const QString team = Cell(2, from.y());
    TypeKeys("<F9>");
    const QModelIndex at = FrmMain->SGd->currentIndex();
    QCOMPARE(QPoint(at.column(), at.row()), to);
    QCOMPARE(Cell(2, at.row()), team);
    // Typing goes to that team.
    TypeKeys("<Ctrl+Z>Ю<Enter>");
    QCOMPARE(Cell(to.x(), to.y()), QStringLiteral("Ю"));
}

// At a game with many teams: the last team's mark, typed without Enter and counted with F9,
// takes it to the top, and the view goes along with the cursor.
void TestKeys::rankedTeamStaysInView() {
    GameWindow w({"[Main]", "ComAmount=60", "AmountQ=24"});
    for (int r = 1; r <= 60; ++r)
        SetCell(2, r, QStringLiteral("T%1").arg(r));
    // Ctrl+End and Home lead to the last team, two steps right to its first question. The "+" is
    // still in the editor when F9 comes, so the count has to store it first. T60 is then the only
    // team with a mark and goes to row 1.
    TypeKeys("<Ctrl+End><Home><Right><Right>+<F9>");
    TStringGrid* grid = FrmMain->SGd;
    QCOMPARE(grid->currentIndex(), FrmMain->Cells().index(1, 3));
    QCOMPARE(Row(1, 2, 3), (QStringList{"T60", "+"}));
    // The current index alone would be right even with the table scrolled to the bottom, so the
    // cell's rectangle is checked against the visible part as well.
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex())));
}

void TestKeys::commandsCommitAnOpenEditor_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("click on the picture") << "click";
    QTest::newRow("F9") << "F9";
    // From here on the names are those of the window's methods, which the test calls by name
    // instead of sending events.
    QTest::newRow("compute called directly") << "Image1Click";
    QTest::newRow("save") << "NSaveClick";
    QTest::newRow("load") << "NLoadClick";
    QTest::newRow("continue") << "NProdolzClick";
    QTest::newRow("restore") << "NRestoreClick";
    QTest::newRow("settings") << "NTuningsClick";
    QTest::newRow("exit") << "NExitClick";
}

// A mark typed without Enter reaches the table before the command reads or replaces it, and
// no editor survives the command to write its text into whatever the rows hold afterwards.
void TestKeys::commandsCommitAnOpenEditor() {
    QFETCH(QString, command);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.tour"));
    const QString saved = dir.filePath(QStringLiteral("saved.tour"));
    GameWindow w({"[Main]", "ComAmount=3", "AmountQ=2"});
    Fill(ThreeTeams);
    // Teams in another order in the file, so that a stale editor would hit another team.
    SetCell(2, 1, QStringLiteral("C"));
    SetCell(2, 3, QStringLiteral("A"));
    FrmMain->WriteTournamentFile(file);
    // Restoring reads this file beside the program, so only that case provides it, with the teams
    // in the exchanged order.
    if (command == QLatin1String("NRestoreClick"))
        FrmMain->WriteTournamentFile(QCoreApplication::applicationDirPath() + "/Temp.tmp");
    // The names go back, so the screen has A in row 1 where the file has C. A text written too
    // late would then land in C's row and be noticed.
    SetCell(2, 1, QStringLiteral("A"));
    SetCell(2, 3, QStringLiteral("C"));

    SetCurrentCell(4, 1);
    TypeKeys("+");
    QVERIFY(EditorOpen());
    // Created while the editor is open, so it misses the cells set up above and counts only what
    // the command stores.
    QSignalSpy edits(&FrmMain->Cells(), &StringGridModel::CellEdited);
    ModalHelper modals;
    // The table changed: commands that drop it ask first whether to save it.
    if (command == QLatin1String("NLoadClick") || command == QLatin1String("NProdolzClick") ||
        command == QLatin1String("NRestoreClick") || command == QLatin1String("NExitClick"))
        modals.ThenPress(QMessageBox::No);
    // The file choices are queued after the answer about saving, in the order in which the dialogs
    // open.
    if (command == QLatin1String("NSaveClick"))
        modals.ThenChooseFile(saved);
    if (command == QLatin1String("NLoadClick") || command == QLatin1String("NProdolzClick"))
        modals.ThenChooseFile(file);
    if (command == QLatin1String("click"))
        QTest::mouseClick(FrmMain->Image1, Qt::LeftButton);
    else if (command == QLatin1String("F9"))
        TypeKeys("<F9>");
    else
        QVERIFY(QMetaObject::invokeMethod(FrmMain, command.toLatin1().constData()));

    // One edit and no more: the text must not be lost, and must not be stored a second time when
    // the editor closes. The arguments are column, row, old text and new text.
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits[0], (QVariantList{4, 1, QString(), QStringLiteral("+")}));
    QVERIFY(!EditorOpen());
    // The closed editor may still exist for a while as a hidden child, so the check accepts either
    // no line edit or one that is not visible.
    QVERIFY(!FrmMain->SGd->findChild<QLineEdit*>(QString(), Qt::FindChildrenRecursively) ||
            !FrmMain->SGd->findChild<QLineEdit*>()->isVisible());
    // The settings window stays open after its command, so it is closed here without saving,
    // before the table is read.
    if (command == QLatin1String("NTuningsClick"))
        QTest::mouseClick(FrmTuning->SpBVithoutSaving, Qt::LeftButton);

    const QString table = Table();
    // With the new mark A has taken both questions. The first was missed by B alone and is worth
    // 1; the second was taken by all three, as B's "-" counts as a mark too, and is worth 0. So A
    // has 2, 2 and a rating of 1.
    if (command == QLatin1String("click") || command == QLatin1String("F9") ||
        command == QLatin1String("Image1Click"))
        QCOMPARE(Row(1, 1, 7), (QStringList{"1", "A", "+", "+", "2", "2", "1"}));
    // The second line of A's section is the mark from the editor. Without the commit it would be
    // missing from the file.
    if (command == QLatin1String("NSaveClick"))
        QVERIFY(TextFile::ReadAll(saved).contains("[A]\r\n1=1\r\n2=1\r\n"));
    // The row comes from the file: C with the one mark it had when saved, shown as "X" after
    // reading, and without the "+" typed into this row.
    if (command == QLatin1String("NLoadClick") || command == QLatin1String("NRestoreClick"))
        QCOMPARE(Row(1, 2, 4), (QStringList{"C", "X", ""}));
    // Continuing takes over the teams but starts their marks afresh, so both questions are empty.
    if (command == QLatin1String("NProdolzClick"))
        QCOMPARE(Row(1, 2, 4), (QStringList{"C", "", ""}));
    // Nothing left to write its text anywhere.
    TypeKeys("<Enter>");
    // Only the part before "@" is compared, as Enter may move the cursor, but must not change a
    // cell.
    QCOMPARE(Table().section(u'@', 0, 0), table.section(u'@', 0, 0));
}

namespace {

// The point is in viewport coordinates and is of use only while the cell is scrolled into view.
QPoint CellCentre(int col, int row) {
    return FrmMain->SGd->visualRect(FrmMain->Cells().index(row, col)).center();
}

// The selected cells as "c1,r1-c2,r2" ranges.
QString Selection() {
    // A block selected in one piece gives a single part such as "1,1-4,3"; columns come before
    // rows, as elsewhere in these tests.
    QStringList out;
    for (const QItemSelectionRange& r : FrmMain->SGd->selectionModel()->selection())
        out << QStringLiteral("%1,%2-%3,%4")
                   .arg(r.left())
                   .arg(r.top())
                   .arg(r.right())
                   .arg(r.bottom());
    return out.join(u' ');
}

// Mouse actions on the table: "click C,R", "shift-click C,R", "drag C,R C,R", "wait" (until an
// editor the view opens on its own would be open).
void Mouse(const QString& script) {
    // A scrolling view receives its mouse events through the viewport, and the cell positions are
    // measured from it as well.
    QWidget* viewport = FrmMain->SGd->viewport();
    for (const QString& action : script.split(u';', Qt::SkipEmptyParts)) {
        const QStringList words = action.trimmed().split(u' ');
        // The position is worked out when the action is carried out, so it follows any scrolling
        // caused by an action before it.
        const auto at = [&words](int i) {
            const QStringList cr = words[i].split(u',');
            return CellCentre(cr[0].toInt(), cr[1].toInt());
        };
        if (words[0] == QLatin1String("click"))
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at(1));
        else if (words[0] == QLatin1String("shift-click"))
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, at(1));
        else if (words[0] == QLatin1String("drag")) {
            QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at(1));
            QTest::mouseMove(viewport, at(2));
            QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at(2));
        } else if (words[0] == QLatin1String("wait"))
            QTest::qWait(QApplication::doubleClickInterval() + 300);
        else
            QFAIL(qPrintable(action));
    }
}

} // namespace

void TestKeys::clickSelectsWhatItHits_data() {
    QTest::addColumn<QString>("mouse");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("selection"); // after the mouse
    QTest::addColumn<QString>("table");     // after the keys
    const QStringList t = ThreeTeams;
    // Every case starts with columns 1..4 of all three teams selected, the current cell 1,1.
    QTest::newRow("click inside the selection, Delete")
        << "click 4,2"
        << "<Delete>"
        << "4,2-4,2" << Expected({t[0], "2|B|||1|1|1", t[2]}, 4, 2);
    // Column 5 holds a sum. The click does drop the old selection, but Delete has nothing it may
    // clear, so the table stays as it was.
    QTest::newRow("click outside the selection") << "click 5,3"
                                                 << "<Delete>"
                                                 << "5,3-5,3" << Expected(t, 5, 3);
    // The waits keep the two clicks from being one double click and give the second time to open
    // an editor. Escape leaves that editor, and Delete then clears only the cell clicked.
    QTest::newRow("click inside, then an editor, Esc, Delete")
        << "click 4,2; wait; click 4,2; wait"
        << "<Escape><Delete>"
        << "4,2-4,2" << Expected({t[0], "2|B|||1|1|1", t[2]}, 4, 2);
    // The plain click drops the old selection and sets the new corner, so Shift+click covers 3,1
    // to 4,2 and not the cells from 1,1.
    QTest::newRow("Shift+click extends")
        << "click 3,1; shift-click 4,2"
        << "<Delete>"
        << "3,1-4,2" << Expected({"1|A|||1|1|2", "2|B|||1|1|1", t[2]}, 4, 2);
    // Pressing on a selected cell must start a new selection, so exactly the four cells from 3,2
    // to 4,3 are cleared.
    QTest::newRow("drag inside the selection selects what it covers")
        << "drag 3,2 4,3"
        << "<Delete>"
        << "3,2-4,3" << Expected({t[0], "2|B|||1|1|1", "3|C|||2|2|3"}, 4, 3);
}

void TestKeys::clickSelectsWhatItHits() {
    QFETCH(QString, mouse);
    QFETCH(QString, keys);
    QFETCH(QString, selection);
    QFETCH(QString, table);
    GameWindow w({"[Main]", "ComAmount=3", "AmountQ=2"});
    Fill(ThreeTeams);
    SetCurrentCell(1, 1);
    TypeKeys("<Shift+Right>*3<Shift+Down>*2");
    // Checked first, because every case is about what becomes of this older selection.
    QCOMPARE(Selection(), QStringLiteral("1,1-4,3"));
    Mouse(mouse);
    // The selection is compared before the keys are sent: Delete acts on it, and a failure here
    // shows that the mouse and not the key went wrong.
    QCOMPARE(Selection(), selection);
    TypeKeys(keys);
    QCOMPARE(Table(), table);
}

// A pasted block stays selected; a click on one of its cells and Delete clear that cell alone,
// and the count then writes every other mark to the autosave.
void TestKeys::clickInAPastedBlockKeepsSixtyTeamsMarks() {
    GameWindow w({"[Main]", "ComAmount=60", "AmountQ=10"});
    for (int r = 1; r <= 60; ++r) {
        SetCell(1, r, QString::number(r));
        SetCell(2, r, QStringLiteral("Команда %1").arg(r));
    }
    // Sixty lines of ten marks fill every question of every team: columns 3 to 12, rows 1 to 60.
    QStringList lines(60, QStringList(10, QStringLiteral("+")).join(u'\t'));
    QGuiApplication::clipboard()->setText(lines.join(u'\n'));
    SetCurrentCell(3, 1);
    TypeKeys("<Ctrl+V>");
    QCOMPARE(Selection(), QStringLiteral("3,1-12,60"));
    // Mouse() needs its target on screen, so the top rows are brought into view before the click
    // on row 2.
    FrmMain->SGd->scrollTo(FrmMain->Cells().index(1, 5));
    Mouse("click 5,2");
    // If the pasted block were still selected, this would clear 600 marks and not one.
    TypeKeys("<Delete>");
    ModalHelper modals;
    TypeKeys("<F9>");
    QVERIFY(modals.seen.empty());
    TourData tour;
    QCOMPARE(TourFormat::Read(TextFile::ReadAll(AutosavePath()), TourFormat::ReadPart::Whole, tour),
             TourFormat::ReadStatus::Read);
    QCOMPARE(int(tour.TeamCount), 60);
    // The text keeps only the last empty mark found, so the number is needed too: 60 × 10 − 1 =
    // 599 proves there is no other.
    int marks = 0;
    QString emptied;
    for (const TourTeam& team : tour.Teams)
        for (std::size_t q = 0; q < team.Marks.size(); ++q) {
            marks += team.Marks[q] ? 1 : 0;
            if (!team.Marks[q])
                emptied = team.Name + QStringLiteral(", вопрос %1").arg(q + 1);
        }
    QCOMPARE(marks, 599);
    // Column 5 is the third question, as the questions start in column 3.
    QCOMPARE(emptied, QStringLiteral("Команда 2, вопрос 3"));
}

void TestKeys::nothingSlipsThrough_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("keys"); // from the current cell 3,1 with nothing else selected
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("afterUndo");
    const QStringList t = ThreeTeams;
    const QString notFit = QStringLiteral("Вставлено не всё: ");
    // Only the unknown letter is dropped and reported; the letters around it are stored as typed.
    QTest::newRow("a typed character the code page lacks")
        << QString() << "<Left>Müller<Enter>" << Expected({"1|Mller|+||1|1|2", t[1], t[2]}, 2, 2)
        << QStringList{"Знака «ü» нет в кодировке Windows-1251: в таблицу его не записать."}
        << Expected(t, 2, 1);
    // Five lines meet three team rows, so two are reported as left out. The break after "e" is not
    // counted as a sixth.
    QTest::newRow("lines left out")
        << "a\nb\nc\nd\ne\n"
        << "<Ctrl+V>" << Expected({"1|A|a||1|1|2", "2|B|b|-|1|1|1", "3|C|c|+|2|2|3"}, 3, 1)
        << QStringList{notFit + "не поместились строки вставленного текста: 2."}
        << Expected(t, 3, 1);
    // From column 3 only two of the five values fit, as the columns after them hold sums.
    QTest::newRow("columns left out")
        << "a\tb\tc\td\te"
        << "<Ctrl+V>" << Expected({"1|A|a|b|1|1|2", t[1], t[2]}, 3, 1)
        << QStringList{notFit + "не поместились столбцы вставленного текста: 3."}
        << Expected(t, 3, 1);
    // From row 2 two of four lines fit, and from column 1 four of five values, so both counts
    // appear in one note. The short line for row 3 changes only number and name and leaves its
    // marks alone.
    QTest::newRow("lines and columns, from the number column")
        << "7\tX\ty\tz\tq\n8\tY\n9\tZ\n10\tW"
        << "<Home><Down><Ctrl+V>" << Expected({t[0], "7|X|y|z|1|1|1", "8|Y|+|+|2|2|3"}, 1, 2)
        << QStringList{notFit + "не поместились строки вставленного текста: 2; не поместились "
                                "столбцы вставленного текста: 1."}
        << Expected(t, 1, 2);
    // The trailing line break does not make the text a block, so the one value goes into all six
    // selected cells.
    QTest::newRow("one value onto a selection fills it")
        << "x\r\n"
        << "<Shift+Right><Shift+Down>*2<Ctrl+V>"
        << Expected({"1|A|x|x|1|1|2", "2|B|x|x|1|1|1", "3|C|x|x|2|2|3"}, 4, 3) << QStringList{}
        << Expected(t, 3, 1);
    // The selection runs from the name to the last sum. The name and both marks are filled; the
    // sums are passed over without a note, because no pasted text was lost.
    QTest::newRow("one value onto a selection that takes in the sums")
        << "x"
        << "<Left><Shift+Right>*5<Ctrl+V>" << Expected({"1|x|x|x|1|1|2", t[1], t[2]}, 7, 1)
        << QStringList{} << Expected(t, 2, 1);
    QTest::newRow("Ctrl+Enter puts what was typed into the whole selection")
        << QString() << "<Shift+Right><Shift+Down>y<Ctrl+Enter>"
        << Expected({"1|A|y|y|1|1|2", "2|B|y|y|1|1|1", t[2]}, 4, 2) << QStringList{}
        << Expected(t, 3, 1);
    // Unlike plain Enter, Ctrl+Enter leaves the cursor where it is.
    QTest::newRow("Ctrl+Enter on one cell")
        << QString() << "z<Ctrl+Enter>" << Expected({"1|A|z||1|1|2", t[1], t[2]}, 3, 1)
        << QStringList{} << Expected(t, 3, 1);
    // The refused text leaves the editor as it was, so Enter stores no change and only moves down.
    // There is no step to undo, and Ctrl+Z leaves the cursor in row 2.
    QTest::newRow("a character the code page lacks, pasted into an open editor")
        << "Ä"
        << "<F2><Ctrl+V><Enter>" << Expected(t, 3, 2)
        << QStringList{"В строке 1 вставляемого текста есть знак «Ä», которого нет в кодировке "
                       "Windows-1251. Таблица не изменена."}
        << Expected(t, 3, 2);
}

void TestKeys::nothingSlipsThrough() {
    QFETCH(QString, clipboard);
    QFETCH(QString, keys);
    QFETCH(QString, table);
    QFETCH(QStringList, notes);
    QFETCH(QString, afterUndo);
    GameWindow w({"[Main]", "ComAmount=3", "AmountQ=2"});
    Fill(ThreeTeams);
    SetCurrentCell(3, 1);
    QGuiApplication::clipboard()->setText(clipboard);
    ModalHelper modals;
    TypeKeys(keys);
    QCOMPARE(Table(), table);
    // Every message is collected, so a case with an empty list also fails when a note comes up
    // unexpectedly.
    QStringList seen;
    for (const SeenModal& m : modals.seen)
        seen << m.text;
    QCOMPARE(seen, notes);
    // All of it one step.
    TypeKeys("<Ctrl+Z>");
    QCOMPARE(Table(), afterUndo);
}

void TestKeys::hugePasteKeepsWhatFits_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("intoEditor");
    QTest::addColumn<QString>("cell31"); // then the lengths of cells 3,1 and 4,1 and 3,2
    QTest::addColumn<QString>("note");
    const QString a(3000, u'a');
    // The limit is 2047 characters for a cell; what goes beyond it is cut off and the cut cells
    // are counted in the note.
    QTest::newRow("a long value") << a << false << "2047 0 0"
                                  << "обрезаны до 2047 знаков клетки: 1.";
    QTest::newRow("a long value into an open editor") << a << true << "2047 0 0"
                                                      << "обрезаны до 2047 знаков клетки: 1.";
    // Two values in the first line and one in the second give three cut cells, reported together
    // in a single note.
    QTest::newRow("long values in a block") << a + u'\t' + a + u'\n' + a << true << "2047 2047 2047"
                                            << "обрезаны до 2047 знаков клетки: 3.";
    // Each break ends one empty line, so there are a million lines; three go into the team rows
    // and 999997 are left out.
    QTest::newRow("a million line breaks") << QString(1000000, u'\n') << false << "0 0 0"
                                           << "не поместились строки вставленного текста: 999997.";
    // Ten pairs are ten lines, of which three fit and seven do not. Counting both characters of
    // each pair would give 17 left out.
    QTest::newRow("CR LF line breaks count once")
        << QStringLiteral("\r\n").repeated(10) << false << "0 0 0"
        << "не поместились строки вставленного текста: 7.";
    // A million tabs part a million and one values. Two fit into the question columns, which
    // leaves 999999.
    QTest::newRow("a million tabs") << QString(1000000, u'\t') << false << "0 0 0"
                                    << "не поместились столбцы вставленного текста: 999999.";
}

void TestKeys::hugePasteKeepsWhatFits() {
    QFETCH(QString, clipboard);
    QFETCH(bool, intoEditor);
    QFETCH(QString, cell31);
    QFETCH(QString, note);
    GameWindow w({"[Main]", "ComAmount=3", "AmountQ=2"});
    SetCurrentCell(3, 1);
    // An old text of three characters, so that a paste which never reached the cell shows up as
    // length 3 and not 0.
    SetCell(3, 1, QStringLiteral("old"));
    QGuiApplication::clipboard()->setText(clipboard);
    ModalHelper modals;
    // Everything in the editor is selected, so the pasted value replaces the old text and is not
    // added to it.
    if (intoEditor)
        TypeKeys("<F2><Ctrl+A>");
    TypeKeys("<Ctrl+V>");
    // A single value stays in the editor and needs Enter to be stored, while a block has already
    // closed the editor and gone into the cells.
    if (intoEditor && EditorOpen())
        TypeKeys("<Enter>");
    QCOMPARE(QStringLiteral("%1 %2 %3")
                 .arg(Cell(3, 1).size())
                 .arg(Cell(4, 1).size())
                 .arg(Cell(3, 2).size()),
             cell31);
    QCOMPARE(modals.seen.size(), 1u);
    QCOMPARE(modals.seen[0].text, QStringLiteral("Вставлено не всё: ") + note);
}

// The oldest steps go first, so the latest 100 can still be undone.
void TestKeys::historyKeepsTheLatestSteps() {
    GameWindow w({"[Main]", "ComAmount=3", "AmountQ=2"});
    SetCurrentCell(3, 1);
    // Enter stores the digit and moves down, and Up returns to the same cell. Neighbouring values
    // always differ, since only the last digit of the number is typed, so each of the 120 rounds
    // is a step.
    for (int i = 1; i <= 120; ++i)
        TypeKeys(QStringLiteral("%1<Enter><Up>").arg(i % 10));
    QCOMPARE(FrmMain->SGdEditing->History()->count(), GridEditing::MaxSteps);
    QCOMPARE(Cell(3, 1), QStringLiteral("0"));
    // Steps 21 to 120 are kept. After 99 undos only step 21 is still in force, and its digit is 1.
    TypeKeys("<Ctrl+Z>*99");
    QCOMPARE(Cell(3, 1), QStringLiteral("1")); // the 21st typing
    // One undo is left, which uncovers the 0 of the 20th typing; the second finds nothing more.
    // The empty cell from the start can no longer be reached.
    TypeKeys("<Ctrl+Z>*2");
    QCOMPARE(Cell(3, 1), QStringLiteral("0")); // what the 20th left
    QVERIFY(!FrmMain->SGdEditing->History()->canUndo());
    // All 100 steps come back, so the cell ends on the 0 of the 120th typing with the history at
    // its far end.
    TypeKeys("<Ctrl+Y>*100");
    QCOMPARE(Cell(3, 1), QStringLiteral("0"));
    QCOMPARE(FrmMain->SGdEditing->History()->index(), GridEditing::MaxSteps);
}

QTEST_MAIN(TestKeys)
#include "test_keys.moc"
