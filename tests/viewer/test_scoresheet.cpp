// Scoring and ranking on the score sheet alone, with Qt Core and no window: weights, sums, the
// order of places and its ties, the sums kept between the steps, and rows moved whole.
#include "ReferenceSort.h"
#include "ScoreSheet.h"
#include "TeamTable.h"

#include <QTest>

namespace {

// A sheet over cells and a kernel of its own, laid out as the viewer lays out its table.
struct Sheet {
    TeamTable cells;
    TProKernel kernel;
    ScoreSheet sheet{cells, kernel};

    Sheet(int teams, int questions) {
        kernel.TeamCount = static_cast<quint8>(teams);
        kernel.QuestionCount = static_cast<quint8>(questions);
        sheet.SetUp();
    }

    // Each team as "name|marks": one character per question, '.' for an empty cell and any
    // other character as the cell's text. Numbers are the rows' own.
    Sheet(const QStringList& teams, int questions)
        : Sheet(static_cast<int>(teams.size()), questions) {
        for (int r = 1; r <= teams.size(); ++r) {
            const QStringList parts = teams[r - 1].split(u'|');
            cells.SetCell(ScoreSheet::NumberCol, r, QString::number(r));
            cells.SetCell(ScoreSheet::NameCol, r, parts[0]);
            const QString marks = parts.value(1);
            for (int q = 0; q < marks.size(); ++q)
                if (marks[q] != u'.')
                    cells.SetCell(ScoreSheet::FirstQuestionCol + q, r, QString(marks[q]));
        }
    }

    void Compute(bool onPoints) {
        QVERIFY(sheet.Complete());
        sheet.ComputeWeights();
        sheet.ComputeSums();
        sheet.Rank(onPoints);
    }

    // Each team row as "number name in-tour total rating", place column checked on the way.
    QStringList Standing() const {
        QStringList out;
        for (int r = 1; r <= kernel.TeamCount; ++r) {
            if (cells.Cell(ScoreSheet::PlaceCol, r) != QString::number(r))
                out << QStringLiteral("place column moved at row %1").arg(r);
            out << QStringList{cells.Cell(ScoreSheet::NumberCol, r),
                               cells.Cell(ScoreSheet::NameCol, r), cells.Cell(kernel.InTourCol, r),
                               cells.Cell(kernel.TotalCol, r), cells.Cell(kernel.RatingCol, r)}
                       .join(u' ');
        }
        return out;
    }

    QStringList Names() const {
        QStringList out;
        for (int r = 1; r <= kernel.TeamCount; ++r)
            out << cells.Cell(ScoreSheet::NameCol, r);
        return out;
    }

    // Each team as "name in-tour rating total" straight into the sum cells.
    void PutSums(const QStringList& teams) {
        for (int r = 1; r <= teams.size(); ++r) {
            const QStringList v = teams[r - 1].split(u' ');
            cells.SetCell(ScoreSheet::NameCol, r, v[0]);
            cells.SetCell(kernel.InTourCol, r, v[1]);
            cells.SetCell(kernel.RatingCol, r, v[2]);
            cells.SetCell(kernel.TotalCol, r, v[3]);
        }
    }
};

QList<int> Weights(const TProKernel& k) {
    return QList<int>(k.QuestionWeights.begin(), k.QuestionWeights.end());
}

QList<int> Carried(const TProKernel& k) {
    return QList<int>(k.CarriedTotals.begin(), k.CarriedTotals.end());
}

} // namespace

class TestScoreSheet : public QObject {
    Q_OBJECT
private slots:
    void scoring_data();
    void scoring();
    void ties_data();
    void ties();
    void largestTableTurnsRound();
    void keptSumsFollowTheCells_data();
    void keptSumsFollowTheCells();
    void rowsMoveWhole_data();
    void rowsMoveWhole();
    void continueAddsNumberedRows();
    void marksKeepTheirTexts_data();
    void marksKeepTheirTexts();
};

void TestScoreSheet::scoring_data() {
    QTest::addColumn<QStringList>("teams");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QList<int>>("carried");
    QTest::addColumn<bool>("onPoints");
    QTest::addColumn<QList<int>>("weights");
    QTest::addColumn<QStringList>("standing");
    const QStringList four{"A|++.", "B|..+", "C|1x.", "D|++."};
    QTest::newRow("four teams, by questions")
        << four << 3 << QList<int>{} << true << QList<int>{1, 1, 3}
        << QStringList{"1 A 2 2 2", "3 C 2 2 2", "4 D 2 2 2", "2 B 1 1 3"};
    QTest::newRow("four teams, by rating")
        << four << 3 << QList<int>{} << false << QList<int>{1, 1, 3}
        << QStringList{"2 B 1 1 3", "1 A 2 2 2", "3 C 2 2 2", "4 D 2 2 2"};
    QTest::newRow("a blank, 0 and - are answers")
        << QStringList{"A|...", "B| 0-"} << 3 << QList<int>{} << true << QList<int>{1, 1, 1}
        << QStringList{"2 B 3 3 3", "1 A 0 0 0"};
    QTest::newRow("a question everyone answered weighs nothing")
        << QStringList{"A|++", "B|+.", "C|+."} << 2 << QList<int>{} << false << QList<int>{0, 2}
        << QStringList{"1 A 2 2 2", "2 B 1 1 0", "3 C 1 1 0"};
    QTest::newRow("one team") << QStringList{"Solo|+.+"} << 3 << QList<int>{} << true
                              << QList<int>{0, 1, 0} << QStringList{"1 Solo 2 2 0"};
    QTest::newRow("no teams") << QStringList{} << 10 << QList<int>{} << true << QList<int>(10, 0)
                              << QStringList{};
    // Equal in the tour, the carried totals decide, and each goes along with its team.
    QTest::newRow("carried totals break a tie")
        << QStringList{"A|+", "B|+", "C|."} << 1 << QList<int>{5, 40, 0} << true << QList<int>{1}
        << QStringList{"2 B 1 41 1", "1 A 1 6 1", "3 C 0 0 0"};
    QTest::newRow("a negative carried total")
        << QStringList{"A|+", "B|+"} << 1 << QList<int>{-3, 0} << true << QList<int>{0}
        << QStringList{"2 B 1 1 0", "1 A 1 -2 0"};
}

void TestScoreSheet::scoring() {
    QFETCH(QStringList, teams);
    QFETCH(int, questions);
    QFETCH(QList<int>, carried);
    QFETCH(bool, onPoints);
    QFETCH(QList<int>, weights);
    QFETCH(QStringList, standing);
    Sheet s(teams, questions);
    for (int i = 0; i < carried.size(); ++i)
        s.kernel.CarriedTotals[std::size_t(i)] = carried[i];
    s.Compute(onPoints);
    QCOMPARE(Weights(s.kernel), weights);
    QCOMPARE(s.Standing(), standing);
    if (!carried.isEmpty()) {
        // The carried totals in the new order of the rows: total less in-tour count.
        QList<int> moved;
        for (const QString& row : standing) {
            const QStringList v = row.split(u' ');
            moved << v[3].toInt() - v[2].toInt();
        }
        QCOMPARE(Carried(s.kernel), moved);
    }
    // Computing again on the ranked table changes nothing.
    const QStringList once = s.Standing();
    s.Compute(onPoints);
    QCOMPARE(s.Standing(), once);
}

void TestScoreSheet::ties_data() {
    QTest::addColumn<QStringList>("teams"); // "name in-tour rating total", in table order
    QTest::addColumn<bool>("onPoints");
    QTest::addColumn<QStringList>("order");
    const QStringList equal{"A 1 1 1", "B 1 1 1", "C 1 1 1"};
    QTest::newRow("equal in all three keep their order, by questions")
        << equal << true << QStringList{"A", "B", "C"};
    QTest::newRow("equal in all three keep their order, by rating")
        << equal << false << QStringList{"A", "B", "C"};
    const QStringList inTourTie{"A 2 1 9", "B 2 3 0", "C 1 9 9"};
    QTest::newRow("equal in-tour count, rating decides")
        << inTourTie << true << QStringList{"B", "A", "C"};
    QTest::newRow("by rating, the in-tour count comes second")
        << QStringList{"A 1 5 0", "B 2 5 0", "C 3 4 9"} << false << QStringList{"B", "A", "C"};
    QTest::newRow("equal in the first two, the total decides")
        << QStringList{"A 2 3 2", "B 2 3 7", "C 2 3 4"} << true << QStringList{"B", "C", "A"};
    const QStringList mixed{"A 2 3 2", "B 3 1 3", "C 2 3 2", "D 2 3 5"};
    QTest::newRow("ties among others, by questions")
        << mixed << true << QStringList{"B", "D", "A", "C"};
    QTest::newRow("ties among others, by rating")
        << mixed << false << QStringList{"D", "A", "C", "B"};
    // Text that is no number ranks as 0, and a negative total below it.
    QTest::newRow("no number ranks as 0")
        << QStringList{"A 1 1 -1", "B 1 1 x", "C 1 1 0"} << true << QStringList{"B", "C", "A"};
    QTest::newRow("the last row first") << QStringList{"A 0 0 0", "B 0 0 0", "C 0 0 0", "D 0 0 1"}
                                        << true << QStringList{"D", "A", "B", "C"};
}

// The one-step ranking against the designed three stable exchange sorts on the same cells.
void TestScoreSheet::ties() {
    QFETCH(QStringList, teams);
    QFETCH(bool, onPoints);
    QFETCH(QStringList, order);
    const int n = static_cast<int>(teams.size());
    Sheet ranked(n, 2);
    ranked.PutSums(teams);
    ranked.sheet.Rank(onPoints);
    QCOMPARE(ranked.Names(), order);

    Sheet sorted(n, 2);
    sorted.PutSums(teams);
    const TProKernel& k = sorted.kernel;
    for (const int col : {int(k.TotalCol), int(onPoints ? k.RatingCol : k.InTourCol),
                          int(onPoints ? k.InTourCol : k.RatingCol)})
        SortByColumn(sorted.cells, sorted.kernel, col);
    QCOMPARE(sorted.Names(), order);
}

// 255 teams, 250 questions, team r answering the first r * 250 / 255: the order turns round.
void TestScoreSheet::largestTableTurnsRound() {
    QStringList teams;
    for (int r = 1; r <= 255; ++r)
        teams << QStringLiteral("T%1|").arg(r) + QString(r * 250 / 255, u'+');
    Sheet s(teams, 250);
    s.Compute(true);
    // Question q (from 1) is missed by the teams with r * 250 / 255 < q.
    for (int q = 1; q <= 250; ++q) {
        int missed = 0;
        for (int r = 1; r <= 255; ++r)
            missed += r * 250 / 255 < q ? 1 : 0;
        QCOMPARE(int(s.kernel.QuestionWeights[std::size_t(q - 1)]), missed);
    }
    // More answers first; teams with as many answers have the same marks and keep their order.
    QStringList order;
    for (int answers = 250; answers >= 0; --answers)
        for (int r = 1; r <= 255; ++r)
            if (r * 250 / 255 == answers)
                order << QStringLiteral("T%1").arg(r);
    QCOMPARE(s.Names(), order);
    QCOMPARE(s.Standing().first().left(17), QStringLiteral("255 T255 250 250 "));
}

void TestScoreSheet::keptSumsFollowTheCells_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("standing");
    QTest::newRow("nothing in between") << "" << QStringList{"2 B 2 2 3", "1 A 1 1 1", "3 C 0 0 0"};
    // Weights 1 and 3 from the cells before the mark; the sums count the mark.
    QTest::newRow("a mark typed after the weights")
        << "mark" << QStringList{"2 B 2 2 4", "1 A 1 1 1", "3 C 0 0 0"};
    QTest::newRow("a sum typed after the sums")
        << "sum" << QStringList{"3 C 9 0 0", "2 B 2 2 3", "1 A 1 1 1"};
    QTest::newRow("rows exchanged after the sums")
        << "swap" << QStringList{"2 B 2 2 3", "1 A 1 1 1", "3 C 0 0 0"};
}

// The sheet keeps what it computed between the steps; a change of the cells in between must
// win over what it kept, as the cells are what the steps read.
void TestScoreSheet::keptSumsFollowTheCells() {
    QFETCH(QString, change);
    QFETCH(QStringList, standing);
    Sheet s(QStringList{"A|+.", "B|++", "C|.."}, 2);
    const TProKernel& k = s.kernel;
    if (change == u"mark") {
        s.cells.SetCell(ScoreSheet::FirstQuestionCol + 1, 2, QString());
        s.sheet.ComputeWeights();
        s.cells.SetCell(ScoreSheet::FirstQuestionCol + 1, 2, QStringLiteral("+"));
    } else {
        s.sheet.ComputeWeights();
    }
    s.sheet.ComputeSums();
    if (change == u"sum")
        s.cells.SetCell(k.InTourCol, 3, QStringLiteral("9"));
    if (change == u"swap")
        SwapTeamRows(s.cells, s.kernel, 1, 3);
    s.sheet.Rank(true);
    QCOMPARE(s.Standing(), standing);
}

void TestScoreSheet::rowsMoveWhole_data() {
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<bool>("moves");
    QTest::newRow("all teams turned round") << QList<int>{4, 3, 2, 1} << true;
    QTest::newRow("the first two exchanged") << QList<int>{2, 1} << true;
    QTest::newRow("unchanged") << QList<int>{1, 2, 3, 4} << true;
    // Orders that would lose or double a team are refused whole.
    QTest::newRow("a team twice") << QList<int>{2, 2, 1, 3} << false;
    QTest::newRow("a team from outside the block") << QList<int>{3, 4} << false;
    QTest::newRow("a row outside the table") << QList<int>{9, 1} << false;
    QTest::newRow("the header row") << QList<int>{0, 1} << false;
}

void TestScoreSheet::rowsMoveWhole() {
    QFETCH(QList<int>, order);
    QFETCH(bool, moves);
    Sheet s(QStringList{"A|+.", "B|.x", "C|++", "D|.."}, 2);
    const QStringList before = s.Standing();
    QStringList marks;
    for (int r = 1; r <= 4; ++r)
        marks << s.cells.Cell(ScoreSheet::FirstQuestionCol + 1, r);
    // An index a view holds on a team's cell follows its team; one on a place stays.
    const QPersistentModelIndex onTeam = s.cells.index(1, ScoreSheet::NameCol);
    const QPersistentModelIndex onPlace = s.cells.index(1, ScoreSheet::PlaceCol);
    const quint64 revision = s.cells.Revision();
    s.cells.ArrangeTeams(std::vector<int>(order.begin(), order.end()));
    QStringList expected = before;
    QStringList expectedMarks = marks;
    int teamAt = 1;
    if (moves) {
        for (int i = 0; i < order.size(); ++i) {
            expected[i] = before[order[i] - 1];
            expectedMarks[i] = marks[order[i] - 1];
            if (order[i] == 1)
                teamAt = i + 1;
        }
    }
    QCOMPARE(s.Standing(), expected);
    QStringList after;
    for (int r = 1; r <= 4; ++r)
        after << s.cells.Cell(ScoreSheet::FirstQuestionCol + 1, r);
    QCOMPARE(after, expectedMarks);
    QCOMPARE(onTeam.row(), teamAt);
    QCOMPARE(onPlace.row(), 1);
    QCOMPARE(s.cells.Revision() != revision, moves);
}

// Continue: more teams than the table had get numbered rows and nothing carried.
void TestScoreSheet::continueAddsNumberedRows() {
    Sheet s(QStringList{"A|+", "B|."}, 1);
    s.kernel.CarriedTotals = {4, 6};
    s.sheet.SetTeamCount(4);
    QCOMPARE(s.cells.RowCount(), 5);
    QCOMPARE(Carried(s.kernel), (QList<int>{4, 6, 0, 0}));
    QCOMPARE(s.Standing(), (QStringList{"1 A 0 0 0", "2 B 0 0 0", "    ", "    "}));
    s.sheet.SetTeamCount(1);
    QCOMPARE(s.cells.RowCount(), 2);
    QCOMPARE(Carried(s.kernel), QList<int>{4});
}

// A team read from a file holds its marks as taken or not; typing keeps each text as typed,
// and the question counts as taken exactly when its cell holds any text.
void TestScoreSheet::marksKeepTheirTexts_data() {
    QTest::addColumn<QStringList>("typed"); // "question=text", in turn
    QTest::addColumn<QStringList>("shown"); // the four cells afterwards
    QTest::newRow("as read") << QStringList{} << QStringList{"X", "", "X", ""};
    QTest::newRow("an X typed and one deleted")
        << QStringList{"1=X", "0="} << QStringList{"", "X", "X", ""};
    QTest::newRow("texts of their own")
        << QStringList{"1=0", "3=-", "0=+ "} << QStringList{"+ ", "0", "X", "-"};
    QTest::newRow("a text, then emptied again")
        << QStringList{"3=да", "3="} << QStringList{"X", "", "X", ""};
}

void TestScoreSheet::marksKeepTheirTexts() {
    QFETCH(QStringList, typed);
    QFETCH(QStringList, shown);
    Sheet s(1, 4);
    TeamRecord read;
    read.SetTaken(TourMarks{true, false, true, false, true}); // one past the table
    s.cells.RewriteTeams(1, 1, [&](int, TeamRecord& t) { t = read; });
    for (const QString& step : typed) {
        const qsizetype eq = step.indexOf(u'=');
        s.cells.SetCell(ScoreSheet::FirstQuestionCol + step.left(eq).toInt(), 1, step.mid(eq + 1));
    }
    QStringList cells;
    for (int q = 0; q < 4; ++q) {
        const QString& text = s.cells.Cell(ScoreSheet::FirstQuestionCol + q, 1);
        cells << text;
        QCOMPARE(s.cells.Team(1).Took(q), !text.isEmpty());
    }
    QCOMPARE(cells, shown);
    s.sheet.ComputeWeights();
    s.sheet.ComputeSums();
    QCOMPARE(s.cells.Cell(s.kernel.InTourCol, 1),
             QString::number(shown.size() - shown.count(QString())));
}

QTEST_GUILESS_MAIN(TestScoreSheet)
#include "test_scoresheet.moc"
