// The tournament document without a window: a file's teams taken whole (Load, Restore) or as
// the start of the next tour (Continue), the totals carried into the tour, counting again, the
// document written back through the file format, and its operations on files: what each one
// leaves (its file, unsaved work) and what it asks.
#include "CodePage.h"
#include "ScoreSheet.h"
#include "Standings.h"
#include "StringGridModel.h"
#include "TableResults.h"
#include "TextFile.h"
#include "Tournament.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

// Teams as "number|name|marks|in-tour|total|rating", 'x' in marks for an answered question.
TourData Tour(const QStringList& teams, int questions) {
    // Builds a tour without any counting: the sums and the rating are taken as texts from the
    // line, so a test can store values that do not agree with the marks.
    TourData tour;
    tour.Name = QStringLiteral("Кубок");
    tour.Complementary = QStringLiteral("Тур 3");
    tour.Link = QStringLiteral("site");
    tour.TeamCount = static_cast<quint8>(teams.size());
    tour.QuestionCount = static_cast<quint8>(questions);
    for (const QString& line : teams) {
        // Each line needs all six fields, as they are indexed without a check. Name and number
        // change places here, because the text starts with the number and TourTeam with the name.
        const QStringList v = line.split(u'|');
        TourTeam t{v[1], v[0], v[3], v[4], v[5], {}};
        // A marks text shorter than the question count is filled up with unanswered questions, and
        // a character other than 'x' is one too.
        for (int q = 0; q < questions; ++q)
            t.Marks.push_back(q < v[2].size() && v[2][q] == u'x');
        tour.Teams.push_back(t);
    }
    return tour;
}

// A file's bytes and back, as Load reads what Save wrote.
TourData ThroughFile(const TourData& tour) {
    // A refusal gives a warning and not a failed check, because the Qt Test macros return without
    // a value and cannot be used here. The caller's comparisons then work on what Read left.
    TourData read;
    if (TourFormat::Read(TourFormat::Write(tour), TourFormat::ReadPart::Whole, read) !=
        TourFormat::ReadStatus::Read)
        qWarning("the file was refused");
    return read;
}

// A document with a table of a given size and short ways to look at it. The reference to the cells
// is bound to the document above it, so the order of the two members must stay.
struct Doc {
    Tournament doc;
    StringGridModel& cells = doc.Cells();

    // The counts go into the kernel first, since LayOut takes the size of the table from there.
    Doc(int teams, int questions) {
        doc.Kernel().TeamCount = static_cast<quint8>(teams);
        doc.Kernel().QuestionCount = static_cast<quint8>(questions);
        doc.LayOut();
    }

    // Team rows as "place|number|name|marks|in-tour|total|rating", marks as in Tour().
    QStringList Rows() const {
        // The place is read from the grid and the other fields from the team records, so a record
        // that no longer agrees with its table row shows up in the tests.
        QStringList out;
        for (int r = 1; r <= doc.TeamCount(); ++r) {
            const TeamRecord& t = doc.Team(r);
            QString marks;
            // Any text in a question cell counts as an answer. The tests type both "x" and "+",
            // and both are shown as 'x' here.
            for (int q = 0; q < doc.Kernel().QuestionCount; ++q)
                marks += t.Mark(q).isEmpty() ? u'.' : u'x';
            out << QStringList{cells.Cell(ScoreSheet::PlaceCol, r),
                               t.Number,
                               t.Name,
                               marks,
                               t.InTour(),
                               t.Total(),
                               t.Rating()}
                       .join(u'|');
        }
        return out;
    }

    QList<int> Carried() const {
        QList<int> out;
        for (int r = 1; r <= doc.TeamCount(); ++r)
            out << doc.CarriedTotal(r);
        return out;
    }

    // Counts the sheet and nothing more, so rows and places stay where they are. Tournament::Count
    // also ranks the teams and writes the autosave. Weights come first because the ratings are
    // sums of them.
    void Count() {
        doc.Sheet().ComputeWeights();
        doc.Sheet().ComputeSums();
    }
};

// Answers the document's question as told, and counts how often it was asked.
struct Answers : TournamentQuestions {
    bool yes = true;
    int asked = 0;
    // The text passed in is not looked at. With yes set to false the operation has to end as
    // declined and leave the document alone.
    bool ReadIncompleteFile(const QString&) override {
        ++asked;
        return yes;
    }
};

} // namespace

// Several slots call Tournament::Count, which writes the autosave to a path that does not depend
// on the document. The slots share that file, so a test that asks whether it exists has to remove
// it first.
class TestTournament : public QObject {
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void continueTour_data();
    void continueTour();
    void restoreKeepsRows_data();
    void restoreKeepsRows();
    void headingsAndLayoutAnnounced();
    void fileOperations_data();
    void fileOperations();
    void count_data();
    void count();
    void undo_data();
    void undo();
    void results_data();
    void results();
    void resultsOfTheEvening();
    void ownKeysKept();
    void shootout();
};

void TestTournament::load_data() {
    QTest::addColumn<QStringList>("teams");
    QTest::addColumn<QList<int>>("carried");
    QTest::addColumn<QStringList>("counted"); // the rows after counting again
    // Nothing is carried, as 2 - 2 and 1 - 1 are 0. Counting again replaces the stored ratings 3
    // and 1: question 1 was taken by both and weighs 0, question 2 was missed by one team and
    // weighs 1, so the ratings are 1 and 0.
    QTest::newRow("first tour") << QStringList{"7|Альфа|xx.|2|2|3", "9|Бета|x..|1|1|1"}
                                << QList<int>{0, 0}
                                << QStringList{"1|7|Альфа|xx.|2|2|1", "2|9|Бета|x..|1|1|0"};
    // 12 - 2 leaves 10 from earlier tours, and counting gives 2 + 10 = 12 again. The other team
    // missed both answered questions, so each weighs 1 and the rating is 2.
    QTest::newRow("later tour: the total before it is carried")
        << QStringList{"7|Альфа|xx.|2|12|3", "9|Бета|...|0|5|0"} << QList<int>{10, 5}
        << QStringList{"1|7|Альфа|xx.|2|12|2", "2|9|Бета|...|0|5|0"};
    // What is carried goes by the stored count: 10 - 3 = 7. The marks show one answer, so counting
    // again gives 1 and a total of 7 + 1 = 8.
    QTest::newRow("stored count no longer the marks'")
        << QStringList{"7|Альфа|x..|3|10|0"} << QList<int>{7} << QStringList{"1|7|Альфа|x..|1|8|0"};
    // 1 - 3 is below zero and counts as nothing carried. After counting, the total is just the two
    // answers.
    QTest::newRow("total below the count carries nothing")
        << QStringList{"7|Альфа|xx.|3|1|0"} << QList<int>{0} << QStringList{"1|7|Альфа|xx.|2|2|0"};
    // Words in place of sums are shown as loaded until the next count. They carry 0, so the total
    // becomes 1; the second row carries 9 - 1 = 8 as usual.
    QTest::newRow("sums that are no numbers carry nothing")
        << QStringList{"7|Альфа|x..|один|два|0", "8|Бета|x..|1|9|0"} << QList<int>{0, 8}
        << QStringList{"1|7|Альфа|x..|1|1|0", "2|8|Бета|x..|1|9|0"};
}

void TestTournament::load() {
    QFETCH(QStringList, teams);
    QFETCH(QList<int>, carried);
    QFETCH(QStringList, counted);
    Doc d(40, 20); // another layout before, as at start
    const TourData tour = Tour(teams, 3);
    d.doc.TakeWholeTour(ThroughFile(tour));
    QCOMPARE(d.doc.Name(), tour.Name);
    QCOMPARE(d.doc.Link(), tour.Link);
    QCOMPARE(int(d.doc.Kernel().QuestionCount), 3);
    // The questions and six more columns: place, number, name, the tour's sum, the total and the
    // rating.
    QCOMPARE(d.cells.ColCount(), 3 + 6);
    // Loading does not count, so the sums must be those stored in the file, even where they
    // disagree with the marks. The places are the row numbers.
    QStringList loaded;
    for (int r = 1; r <= teams.size(); ++r)
        loaded << QString::number(r) + u'|' + teams[r - 1];
    QCOMPARE(d.Rows(), loaded);
    QCOMPARE(d.Carried(), carried);
    // Now the sums come from the marks and the carried totals, and the stored values are replaced.
    d.Count();
    QCOMPARE(d.Rows(), counted);
    // The numbers the ranking goes by are those the table shows, also after a typed change.
    for (int r = 1; r <= d.doc.TeamCount(); ++r) {
        const TeamRecord& t = d.doc.Team(r);
        QCOMPARE(t.Sums().InTour, t.InTour().toLongLong());
        QCOMPARE(t.Sums().Total, t.Total().toLongLong());
        QCOMPARE(t.Sums().Rating, t.Rating().toLongLong());
    }
    const int totalCol = d.doc.Kernel().TotalCol;
    // Changes the cell through setData with the edit role, as a view does after typing, so the
    // path from the grid to the team's numbers is tested too.
    QVERIFY(d.cells.setData(d.cells.index(1, totalCol), QStringLiteral("77"), Qt::EditRole));
    QCOMPARE(d.doc.Team(1).Sums().Total, 77);
    // Puts the counted total back, field 5 of the row. The save and reload below are compared with
    // the counted rows and would differ with 77 in the table.
    QVERIFY(d.cells.setData(d.cells.index(1, totalCol), counted[0].split(u'|')[5], Qt::EditRole));
    // Saved again, the document reads back as it stands.
    Doc again(1, 10);
    // The second document starts with another size, so nothing in the comparison can come from its
    // own layout.
    again.doc.TakeWholeTour(ThroughFile(d.doc.ToTourData()));
    QCOMPARE(again.Rows(), counted);
}

void TestTournament::continueTour_data() {
    QTest::addColumn<int>("teamsBefore");
    QTest::addColumn<QStringList>("teams");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("carried");
    // The whole total is carried, 12 and 5, and not the part before the stored tour as in Load.
    // Marks, the tour's sum and the rating start again from nothing.
    QTest::newRow("same teams") << 2 << QStringList{"7|Альфа|xx.|2|12|3", "9|Бета|x..|1|5|1"}
                                << QStringList{"1|7|Альфа|....|0|12|0", "2|9|Бета|....|0|5|0"}
                                << QList<int>{12, 5};
    QTest::newRow("more teams than the table had")
        << 1 << QStringList{"7|Альфа|x..|1|3|1", "9|Бета|...|0|0|0"}
        << QStringList{"1|7|Альфа|....|0|3|0", "2|9|Бета|....|0|0|0"} << QList<int>{3, 0};
    // The cell keeps its text, but as a number it counts as 0. The first answer therefore makes
    // the total 1.
    QTest::newRow("total that is no number carries nothing")
        << 1 << QStringList{"7|Альфа|x..|1|много|1"} << QStringList{"1|7|Альфа|....|0|много|0"}
        << QList<int>{0};
}

void TestTournament::continueTour() {
    QFETCH(int, teamsBefore);
    QFETCH(QStringList, teams);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, carried);
    // Four questions in the table against three in the file, so taking over the file's count would
    // be noticed.
    Doc d(teamsBefore, 4); // the table's question count stays
    // Answers of the tour before, which must be gone from the rows after the next tour is taken.
    for (int r = 1; r <= teamsBefore; ++r)
        d.cells.SetCell(ScoreSheet::FirstQuestionCol, r, QStringLiteral("x"));
    TourData read;
    QCOMPARE(
        TourFormat::Read(TourFormat::Write(Tour(teams, 3)), TourFormat::ReadPart::TeamsOnly, read),
        TourFormat::ReadStatus::Read);
    d.doc.TakeNextTour(read);
    QCOMPARE(d.doc.Complementary(), QStringLiteral("Тур 3"));
    QCOMPARE(int(d.doc.Kernel().QuestionCount), 4);
    QCOMPARE(d.Rows(), rows);
    QCOMPARE(d.Carried(), carried);
    // One answer in the new tour: the total goes on from the carried one.
    d.cells.SetCell(ScoreSheet::FirstQuestionCol + 1, 1, QStringLiteral("+"));
    d.Count();
    QCOMPARE(d.cells.Cell(d.doc.Kernel().TotalCol, 1), QString::number(carried[0] + 1));
    QCOMPARE(d.cells.Cell(d.doc.Kernel().InTourCol, 1), QStringLiteral("1"));
}

void TestTournament::restoreKeepsRows_data() {
    QTest::addColumn<QStringList>("names");
    QTest::newRow("names of their own") << QStringList{"Альфа", "Бета"};
    QTest::newRow("no names yet") << QStringList{"", "", ""};
    QTest::newRow("one name twice, in other letter case") << QStringList{"Альфа", "АЛЬФА"};
    // This name equals the section that lists the teams. Written without preparation, the team's
    // marks would go under the same keys as the names.
    QTest::newRow("named like the team list") << QStringList{"Commands", "Альфа"};
    QTest::newRow("named in quotes, like the program's own section")
        << QStringList{"\"Tablivo\"", "'Альфа'"};
    // The literal is in pieces because \x takes in all hex digits that follow it: written
    // together, "\x012" would be one character and not the marker and a 2.
    QTest::newRow("a name that looks like the marker") << QStringList{"\x01"
                                                                      "2\x01"
                                                                      "Альфа",
                                                                      ""};
}

// What the recovery file brings back: every row as it was, however its name would merge it.
void TestTournament::restoreKeepsRows() {
    QFETCH(QStringList, names);
    Doc d(int(names.size()), 3);
    for (int r = 1; r <= names.size(); ++r) {
        // Numbers of 10, 20 and 30 and a mark in a different question for each row keep rows apart
        // even when their names are equal or empty.
        d.cells.SetCell(ScoreSheet::NumberCol, r, QString::number(r * 10));
        d.cells.SetCell(ScoreSheet::NameCol, r, names[r - 1]);
        d.cells.SetCell(ScoreSheet::FirstQuestionCol + r % 3, r, QStringLiteral("x"));
    }
    // The two recovery steps belong together: the first changes the tour before it is written, so
    // that equal names do not merge, and the second has to undo that after reading and before the
    // document takes it.
    TourData written = d.doc.ToTourData();
    RowsForRecovery(written);
    TourData read = ThroughFile(written);
    RowsFromRecovery(read);
    Doc back(1, 10);
    back.doc.TakeWholeTour(read);
    QCOMPARE(back.Rows(), d.Rows());
}

void TestTournament::headingsAndLayoutAnnounced() {
    Doc d(3, 12);
    // The signals are watched from here on, so the layout made while the document was set up is
    // not counted.
    QSignalSpy headings(&d.doc, &Tournament::HeadingsChanged);
    QSignalSpy laidOut(&d.doc, &Tournament::LaidOut);
    QSignalSpy rewritten(&d.cells, &StringGridModel::TableRewritten);
    d.doc.TakeWholeTour(Tour({"1|Альфа|x|1|1|1"}, 1));
    QCOMPARE(headings.count(), 1);
    QCOMPARE(laidOut.count(), 1);
    QCOMPARE(rewritten.count(), 1); // the views redraw once for the whole file
    // Goes from one team to two. The new rows are no new layout, since the columns stay as they
    // are.
    d.doc.TakeNextTour(Tour({"1|Альфа|x|1|1|1", "2|Бета|.|0|0|0"}, 1));
    QCOMPARE(headings.count(), 2);
    QCOMPARE(laidOut.count(), 1); // the next tour keeps the layout
    QCOMPARE(rewritten.count(), 2);
}

void TestTournament::fileOperations_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("state"); // Outcome::Status
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("teams");     // the document's team count after it
    QTest::addColumn<bool>("ownFile");  // the file became the document's own
    QTest::addColumn<bool>("modified"); // unsaved work after it
    const QByteArray whole = TourFormat::Write(Tour({"7|Альфа|xx.|2|2|3", "9|Бета|x..|1|1|1"}, 3));
    // The file ends before the second team's section.
    const QByteArray cut = whole.left(whole.lastIndexOf("\r\n[") + 2);
    // 258 becomes 2 when cut to a byte, so the file can still be read as two teams. Load accepts
    // that, while Restore refuses it.
    QByteArray damaged = whole;
    damaged.replace("ComAmount=2", "ComAmount=258");
    const int done = int(Outcome::Status::Done), refused = int(Outcome::Status::Refused),
              declined = int(Outcome::Status::Declined);
    // The columns after the answer read: outcome, questions asked, teams, whether the file is the
    // document's own, and whether work is unsaved. A document that was left alone has its 5 teams
    // and its unsaved work.
    QTest::newRow("load") << "load" << whole << true << done << 0 << 2 << true << false;
    QTest::newRow("load, cut off, taken")
        << "load" << cut << true << done << 1 << 2 << true << false;
    // Asked once and declined: nothing has been taken over, and the file is not the document's
    // own.
    QTest::newRow("load, cut off, declined")
        << "load" << cut << false << declined << 1 << 5 << false << true;
    QTest::newRow("load, UTF-16") << "load" << QByteArray("\xff\xfe[\0") << true << refused << 0
                                  << 5 << false << true;
    // The teams come from the file, but it does not become the document's own, as a later save
    // would otherwise put the new tour in place of the old one.
    QTest::newRow("continue") << "continue" << whole << true << done << 0 << 2 << false << false;
    // Restored work exists in no tournament file yet, so it must still count as unsaved.
    QTest::newRow("restore: still unsaved work")
        << "restore" << whole << true << done << 0 << 2 << false << true;
    QTest::newRow("restore, a count its table cannot hold")
        << "restore" << damaged << true << refused << 0 << 5 << false << true;
    QTest::newRow("load, a count its table cannot hold")
        << "load" << damaged << true << done << 0 << 2 << true << false;
}

void TestTournament::fileOperations() {
    QFETCH(QString, operation);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, answer);
    QFETCH(int, state);
    QFETCH(int, asked);
    QFETCH(int, teams);
    QFETCH(bool, ownFile);
    QFETCH(bool, modified);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.tour"));
    TextFile::Replace(path, bytes);
    Doc d(5, 3);
    // Marked clean before the edit, so that the unsaved state checked next can come from the typed
    // name alone.
    d.doc.MarkClean();
    d.cells.SetCell(ScoreSheet::NameCol, 1, QStringLiteral("Набрано")); // work before it
    QVERIFY(d.doc.IsModified());
    // Set up after the edit, so just the operation's own signal is counted: one when it is done,
    // none when it was refused or declined.
    QSignalSpy published(&d.doc, &Tournament::StandingsPublished);
    Answers ask;
    ask.yes = answer;
    const Outcome o = operation == u"load"       ? d.doc.Load(path, ask)
                      : operation == u"continue" ? d.doc.Continue(path, ask)
                                                 : d.doc.Restore(path, ask);
    QCOMPARE(int(o.State), state);
    QCOMPARE(ask.asked, asked);
    QCOMPARE(d.doc.TeamCount(), teams);
    QCOMPARE(d.doc.IsFile(path), ownFile);
    QCOMPARE(d.doc.IsModified(), modified);
    QCOMPARE(published.count(), o.Done() ? 1 : 0);
    // A refusal has to come with a text to show, and the name typed before it must still be in its
    // cell.
    if (o.State == Outcome::Status::Refused) {
        QVERIFY(!o.Text.isEmpty());
        QCOMPARE(o.Caption, QStringLiteral("Чтение результатов не произведено"));
        QCOMPARE(d.cells.Cell(ScoreSheet::NameCol, 1), QStringLiteral("Набрано"));
    }
    // Saved elsewhere, that file is the document's own and nothing is unsaved.
    const QString saved = dir.filePath(QStringLiteral("saved.tour"));
    // Saving works after each of the outcomes, refused and declined among them. The file saved
    // last takes the place of the one loaded as the document's own.
    d.doc.Save(saved);
    QVERIFY(d.doc.IsFile(saved));
    QVERIFY(!d.doc.IsFile(path));
    QVERIFY(!d.doc.IsModified());
    QCOMPARE(TextFile::ReadAll(saved), d.doc.FileBytes());
}

void TestTournament::count_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("caption"); // empty: counted
    QTest::newRow("counted") << QStringList{"Альфа", "Бета"} << QString();
    QTest::newRow("a team without a name")
        << QStringList{"Альфа", ""} << QStringLiteral("Плохая новость");
    QTest::newRow("one name twice")
        << QStringList{"Альфа", "альфа"} << QStringLiteral("Неверные названия команд");
}

void TestTournament::count() {
    QFETCH(QStringList, names);
    QFETCH(QString, caption);
    // An autosave left by an earlier test would make the check for the file pass or fail wrongly.
    QFile::remove(Tournament::AutosavePath());
    Doc d(2, 2);
    d.doc.MarkClean();
    for (int r = 1; r <= 2; ++r)
        d.cells.SetCell(ScoreSheet::NameCol, r, names[r - 1]);
    // The only answer goes to the second row, so a successful count has to bring that team to the
    // first.
    d.cells.SetCell(ScoreSheet::FirstQuestionCol, 2, QStringLiteral("+"));
    const Outcome o = d.doc.Count();
    // The caption is empty for a count that was done. Otherwise it says which check of the names
    // stopped it.
    QCOMPARE(o.Caption, caption);
    QCOMPARE(o.Done(), caption.isEmpty());
    // A count is in the autosave, not in a tournament file: still unsaved, nothing to recover.
    QCOMPARE(d.doc.IsUncovered(), !o.Done());
    QVERIFY(d.doc.IsModified());
    QCOMPARE(QFile::exists(Tournament::AutosavePath()), o.Done());
    if (o.Done()) {
        QCOMPARE(d.doc.Team(1).Name, names[1]); // ranked: the one answer first
        QCOMPARE(d.doc.Published().Teams.front().Name, names[1]);
        // The autosave holds the table as ranked, not as it was before the count.
        QCOMPARE(TextFile::ReadAll(Tournament::AutosavePath()), d.doc.FileBytes());
    }
}

void TestTournament::undo_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("count") << "count";
    QTest::newRow("load") << "load";
    QTest::newRow("continue") << "continue";
    QTest::newRow("restore") << "restore";
}

// A whole-table change is one step: undone, the cells, counts and headings are as before it,
// and the typing before it is the step before; redone, as it left them.
void TestTournament::undo() {
    QFETCH(QString, operation);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.tour"));
    // Three teams and three questions against two teams and four questions in the table, so each
    // operation on the file changes rows, and undo has to bring back the old size too.
    TextFile::Replace(
        path,
        TourFormat::Write(Tour({"7|Альфа|xx.|2|2|3", "9|Бета|x..|1|1|1", "8|Гамма|...|0|0|0"}, 3)));
    Doc d(2, 4);
    d.doc.SetHeadings(QStringLiteral("До"), QString(), QString());
    d.cells.SetCell(ScoreSheet::NameCol, 1, QStringLiteral("A"));
    d.cells.SetCell(ScoreSheet::NameCol, 2, QStringLiteral("B"));
    d.cells.SetCell(ScoreSheet::FirstQuestionCol + 3, 2, QStringLiteral("+"));
    // Drops the steps made by setting up, so that the number of steps counted below belongs to the
    // operation alone.
    d.doc.History().clear();
    const QStringList before = d.Rows();
    const int columns = d.cells.ColCount();
    Answers ask;
    const Outcome o = operation == u"count"      ? d.doc.Count()
                      : operation == u"load"     ? d.doc.Load(path, ask)
                      : operation == u"continue" ? d.doc.Continue(path, ask)
                                                 : d.doc.Restore(path, ask);
    QVERIFY(o.Done());
    const QStringList after = d.Rows();
    const QString name = d.doc.Name();
    // Without a visible change the comparison after undo would prove nothing. A count changes the
    // rows as well, since the answer of the second team moves it up.
    QVERIFY(after != before);
    // However many cells the operation rewrites, the history holds one step for it.
    QCOMPARE(d.doc.History().count(), 1);
    d.doc.History().undo();
    QCOMPARE(d.Rows(), before);
    // The number of columns is checked apart from the rows, because Rows leaves out the layout
    // behind them.
    QCOMPARE(d.cells.ColCount(), columns);
    QCOMPARE(d.doc.TeamCount(), 2);
    QCOMPARE(d.doc.Name(), QStringLiteral("До"));
    d.doc.History().redo();
    QCOMPARE(d.Rows(), after);
    QCOMPARE(d.doc.Name(), name);
    // What the change did is the document's again: counting on goes from it.
    QVERIFY(d.doc.Count().Done());
}

void TestTournament::results_data() {
    QTest::addColumn<QStringList>("teams");
    QTest::addColumn<bool>("byRating");
    QTest::addColumn<QStringList>("head");
    QTest::addColumn<QStringList>("rows");

    // Two teams with equal sums share places 2 to 3, and the text is a range. All totals equal the
    // tour's sums, so this is the first tour and its column gets the number 1.
    QTest::newRow("first tour: shared places")
        << QStringList{"1|Альфа|xx.|2|2|0", "2|Бета|x..|1|1|0", "3|Гамма|.x.|1|1|0"} << false
        << QStringList{"Место", "№", "Команда", "Тур 1", "Всего"}
        << QStringList{"1|1|Альфа|2|2", "2–3|2|Бета|1|1", "2–3|3|Гамма|1|1"};
    // Totals carried from tours the table does not know: the tour's own column alone.
    QTest::newRow("later tour, by rating")
        << QStringList{"1|Альфа|xx.|2|4|0", "2|Бета|x..|1|9|0", "3|Гамма|.x.|1|1|0"} << true
        << QStringList{"Место", "№", "Команда", "Тур", "Всего", "Рейт."}
        << QStringList{"1|2|Бета|1|9|1", "2|1|Альфа|2|4|2", "3|3|Гамма|1|1|1"};
}

void TestTournament::results() {
    QFETCH(QStringList, teams);
    QFETCH(bool, byRating);
    QFETCH(QStringList, head);
    QFETCH(QStringList, rows);
    Doc d(3, 3);
    d.doc.TakeWholeTour(ThroughFile(Tour(teams, 3)));
    // Ranking and table follow the same switch. By rating the column for it is shown; otherwise
    // the header ends with the total.
    d.doc.SetRanking(true, !byRating);
    QVERIFY(d.doc.Count().Done());
    // Takes what the count has published, not the grid itself, so the count has to come first.
    const Results::Document r = TableResults(d.doc.Published(), byRating);
    QCOMPARE(r.Name, QStringLiteral("Кубок"));
    // Checks the beginning only, as the time after it is different in each run.
    QVERIFY(r.CountedAt.startsWith(u"Подсчёт: "));
    QCOMPARE(r.StandingsHeader(), head);
    QStringList shown;
    for (const Results::Row& row : r.Rows)
        shown << r.StandingsCells(row).join(u'|');
    QCOMPARE(shown, rows);
    // The grid in the standings' order, with the takes of each question.
    QCOMPARE(r.QuestionNumbers, (QStringList{"1", "2", "3"}));
    // Question 1 was taken by the first two teams and question 2 by the first and third, and
    // nobody took question 3. The order of the teams does not change these numbers, so they hold
    // for both rows of data.
    QCOMPARE(r.Takes, (std::vector<int>{2, 2, 0}));
    QStringList marks;
    for (const Results::GridRow& g : r.Grid) {
        QString m;
        for (const bool took : g.Taken)
            m += took ? u'+' : u'.';
        marks << g.Number + u'|' + g.Name + u'|' + m;
    }
    // Puts the grid rows in the order of the standings by matching the team number, which is the
    // second field of a standings row and the first of a grid row. In the later tour the order is
    // 2, 1, 3.
    QStringList expected;
    for (const QString& row : rows)
        for (const QString& g : QStringList{"1|Альфа|++.", "2|Бета|+..", "3|Гамма|.+."})
            if (row.section(u'|', 1, 1) == g.section(u'|', 0, 0))
                expected << g;
    QCOMPARE(marks, expected);
}

// The file's own keys go wherever the tour goes: Save, the autosave, the recovery file and
// Restore keep them, undo puts them back; Continue starts a tour without them.
void TestTournament::ownKeysKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.tour"));
    TourData tour = Tour({"7|Альфа|xx.|2|2|3", "9|Бета|x..|1|1|1"}, 3);
    tour.Extras = {{"Shootout.1", QStringLiteral("a;b")}, {"Shootout.2", QStringLiteral("{}")}};
    TextFile::Replace(path, TourFormat::Write(tour));
    Doc d(2, 3);
    Answers ask;
    QVERIFY(d.doc.Load(path, ask).Done());
    QCOMPARE(d.doc.ToTourData().Extras, tour.Extras);
    const QString saved = dir.filePath(QStringLiteral("s.tour"));
    d.doc.Save(saved);
    // Compared before the count, while the document is still as loaded. Load and Save together
    // must give back the file byte for byte, the program's own keys included.
    QCOMPARE(TextFile::ReadAll(saved), TextFile::ReadAll(path));
    QVERIFY(d.doc.Count().Done());
    // The own section is the last in the file, so its last key is also the end of the autosave.
    QVERIFY(TextFile::ReadAll(Tournament::AutosavePath()).endsWith("Shootout.2={}\r\n"));
    // The writes have to be finished before the other document reads the recovery file, so these
    // two calls stay together and in this order.
    d.doc.WriteRecovery();
    d.doc.FinishRecoveryWrites();
    Doc back(1, 1);
    QVERIFY(back.doc.Restore(Tournament::RecoveryPath(), ask).Done());
    QCOMPARE(back.doc.ToTourData().Extras, tour.Extras);
    QVERIFY(back.doc.Continue(path, ask).Done());
    // ... but for the file it came from.
    const std::vector<TourExtra> next = back.doc.ToTourData().Extras;
    // The two shootouts belong to the finished tour and are gone. What remains is one new key,
    // which says where the teams came from.
    QCOMPARE(next.size(), std::size_t(1));
    QCOMPARE(next.front().Key, QByteArray("Source"));
    // One step back returns to the restored tour, and its keys have to come back with its rows.
    back.doc.History().undo();
    QCOMPARE(back.doc.ToTourData().Extras, tour.Extras);
    // Both files lie at paths other tests use as well, so they are removed here.
    back.doc.RemoveRecovery();
    QFile::remove(Tournament::AutosavePath());
}

// A shootout settles a tie across the prize line: kept in the file's own section, undone and
// redone with the history, kept by a count that leaves the tie, dropped (and said) by one that
// changes it.
void TestTournament::shootout() {
    Doc d(4, 2);
    d.doc.TakeWholeTour(
        ThroughFile(Tour({"1|А|xx|2|2|0", "2|Б|x.|1|1|0", "3|В|x.|1|1|0", "4|Г|..|0|0|0"}, 2)));
    // The line lies after place 2. Б and В share places 2 and 3, so their tie crosses it and has
    // to be played off.
    d.doc.SetTieRules(true, 2);
    QVERIFY(d.doc.Count().Done());
    // Reads the published standings anew at each call, so it can be used after every step below.
    auto places = [&d] {
        QStringList out;
        for (const StandingsTeam& t : d.doc.Published().Teams)
            out << PlaceText(t) + u' ' + t.Name;
        return out;
    };
    QCOMPARE(places(), (QStringList{"1 А", "2–3 Б", "2–3 В", "4 Г"}));
    QCOMPARE(FirstOpenShootout(d.doc.Published()), (QStringList{"Б", "В"}));
    // А has two answers and is not in the tie, so an order for А and Б settles nothing and is
    // refused.
    QCOMPARE(d.doc.SettleShootout({"А", "Б"}).State, Outcome::Status::Refused);

    // The names are given in the order the shootout ended: В gets place 2 and Б place 3, against
    // the order of their rows.
    QVERIFY(d.doc.SettleShootout({"В", "Б"}).Done());
    QCOMPARE(places(), (QStringList{"1 А", "2 В", "3 Б", "4 Г"}));
    const std::vector<TourExtra> stored{{"Shootout.1", QStringLiteral("[\"В\",\"Б\"]")}};
    QCOMPARE(d.doc.ToTourData().Extras, stored);
    // The names stand in the file in the code page, so the bytes are compared with an encoded
    // letter. The section's header comes right before the key.
    QVERIFY(d.doc.FileBytes().contains(QByteArray("[\"Tablivo\"]\r\nShootout.1=[\"") +
                                       CodePage::Encode(QStringLiteral("В"))));
    // Undo takes away the stored key and also publishes the standings again, so the shared places
    // return without a new count.
    d.doc.History().undo();
    QVERIFY(d.doc.ToTourData().Extras.empty());
    QCOMPARE(places(), (QStringList{"1 А", "2–3 Б", "2–3 В", "4 Г"}));
    d.doc.History().redo();
    QCOMPARE(places(), (QStringList{"1 А", "2 В", "3 Б", "4 Г"}));

    // The same marks give the same tie, so the result of the shootout still applies and there is
    // nothing to report.
    QVERIFY(d.doc.Count().Done());
    QCOMPARE(d.doc.CountNote(), QString());
    QCOMPARE(places(), (QStringList{"1 А", "2 В", "3 Б", "4 Г"}));
    // Б takes the second question too: the tie is gone, and so is the shootout.
    for (int r = 1; r <= 4; ++r)
        if (d.doc.Team(r).Name == u"Б")
            d.cells.SetCell(ScoreSheet::FirstQuestionCol + 1, r, QStringLiteral("+"));
    // Б now has two answers like А. They share places 1 and 2, which does not cross the line, and
    // В is alone on place 3. The stored result no longer fits a tie and is dropped.
    QVERIFY(d.doc.Count().Done());
    QCOMPARE(d.doc.CountNote(),
             QStringLiteral("Ничья изменилась, результат перестрелки (В, Б) снят."));
    QVERIFY(d.doc.ToTourData().Extras.empty());
    QCOMPARE(places(), (QStringList{"1–2 А", "1–2 Б", "3 В", "4 Г"}));
    QFile::remove(Tournament::AutosavePath());
}

// The macro needs just the declaration of the class, so the slot defined below it belongs to the
// same run.
QTEST_GUILESS_MAIN(TestTournament)
// The evening's earlier tours give a column each, matched by name whatever its letter case; a team
// that missed a tour has an empty cell there; the jury's work is said under the standings.
void TestTournament::resultsOfTheEvening() {
    Doc d(3, 3);
    // The totals 5, 4 and 1 against sums of 2, 1 and 1 mean that 3, 3 and 0 were carried, which
    // fits the earlier tour added below.
    d.doc.TakeWholeTour(
        ThroughFile(Tour({"1|Альфа|xx.|2|5|0", "2|Бета|x..|1|4|0", "3|Гамма|.x.|1|1|0"}, 3)));
    d.doc.SetRanking(true, true);
    QVERIFY(d.doc.Count().Done());
    Results::Document r = TableResults(d.doc.Published(), false);
    // The first team is written in capitals and the third is not there, which tests the matching
    // of names and the empty cell.
    TourData first = Tour({"1|АЛЬФА|xxx|3|3|0", "2|Бета|xxx|3|3|0"}, 3);
    AddEarlierTours(r, d.doc.Published(), {first});
    // The column of the counted tour was the only one before. It now comes second and gets the
    // number 2.
    QCOMPARE(r.StandingsHeader(),
             (QStringList{"Место", "№", "Команда", "Тур 1", "Тур 2", "Всего"}));
    QStringList shown;
    for (const Results::Row& row : r.Rows)
        shown << r.StandingsCells(row).join(u'|');
    // The totals agree with the columns, 3 + 2 = 5 and 3 + 1 = 4. The team that missed the first
    // tour has an empty cell there and not a 0.
    QCOMPARE(shown, (QStringList{"1|1|Альфа|3|2|5", "2|2|Бета|3|1|4", "3|3|Гамма||1|1"}));

    JuryRow removed;
    removed.Number = QStringLiteral("3");
    removed.Removed = true;
    JuryRow ruled;
    ruled.Number = QStringLiteral("2");
    ruled.Text = QStringLiteral("Пушкин А.");
    ruled.Teams = QStringList{"Альфа", "Бета"};
    ruled.Decision = TourJury::Verdict::Accepted;
    ruled.Comment = QStringLiteral("автор принимает");
    // Takes over the number, answer and teams of the ruled one, and changes what makes it an
    // undecided answer of an earlier tour.
    JuryRow open = ruled;
    open.Tour = 1;
    open.File = QStringLiteral("тур1.tour");
    open.Decision = TourJury::Verdict::Open;
    open.Comment.clear();
    AddJuryNotes(r, {removed, ruled, open});
    // One note for each row, in the order given. The tour is named only where the row has one set,
    // the comment follows the decision, and the file name does not appear.
    QCOMPARE(r.Notes,
             (QStringList{"Снят вопрос 3",
                          "Спорный ответ на вопрос 2: «Пушкин А.» (Альфа, Бета) — зачтён. автор "
                          "принимает",
                          "Спорный ответ на вопрос 2 (тур 1): «Пушкин А.» (Альфа, Бета) — решения "
                          "нет"}));
}

#include "test_tournament.moc"
