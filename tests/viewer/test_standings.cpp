// The standings without a window: the order of the hall screen, the places tied teams share,
// and the share of teams that took a question.
#include "Standings.h"

#include <QTest>

namespace {

// "name total in-tour rating" per team, in table order.
std::vector<StandingsTeam> Teams(const QStringList& rows) {
    // The fields are split on single blanks, so a name here must be one word. Total comes before
    // the in-tour count: "A 1 1 5" is total 1, in-tour 1, rating 5.
    std::vector<StandingsTeam> out;
    for (const QString& row : rows) {
        const QStringList f = row.split(u' ');
        StandingsTeam t;
        t.Name = f[0];
        t.Total = f[1].toLongLong();
        t.InTour = f[2].toLongLong();
        t.Rating = f[3].toLongLong();
        out.push_back(t);
    }
    return out;
}

// "place name" per team, in standings order.
QStringList Placed(const std::vector<StandingsTeam>& teams) {
    // PlaceText gives a single number for a place held alone and a range for a shared one, so
    // three teams tied behind the leader show as "2–4".
    QStringList out;
    for (const StandingsTeam& t : teams)
        out << PlaceText(t) + u' ' + t.Name;
    return out;
}

} // namespace

// All the input is plain StandingsTeam records. PlaceTeams reorders the vector it is given and
// fills in the places, so the tests look at the same vector after the call.
class TestStandings : public QObject {
    Q_OBJECT
private slots:
    void places_data();
    void places();
    void percent_data();
    void percent();
    void takesText();
    void shootouts_data();
    void shootouts();
    void firstOpenShootout();
};

// The total is compared first in both modes. onPoints only chooses which key breaks a tie next:
// the in-tour count and then the rating when true, the other way round when false.
void TestStandings::places_data() {
    QTest::addColumn<bool>("onPoints");
    QTest::addColumn<QStringList>("teams");
    QTest::addColumn<QStringList>("placed");
    QTest::newRow("distinct totals")
        << true << QStringList{"A 1 1 5", "B 3 0 0", "C 2 2 1"} << QStringList{"1 B", "2 C", "3 A"};
    // The total comes first even where the table's ranking puts the in-tour count first.
    QTest::newRow("total before in-tour")
        << true << QStringList{"A 5 4 9", "B 7 1 1"} << QStringList{"1 B", "2 A"};
    QTest::newRow("total tie, in-tour decides")
        << true << QStringList{"A 6 1 9", "B 6 2 0"} << QStringList{"1 B", "2 A"};
    QTest::newRow("total and in-tour tie, rating decides")
        << true << QStringList{"A 6 2 3", "B 6 2 4"} << QStringList{"1 B", "2 A"};
    QTest::newRow("by rating: rating before in-tour")
        << false << QStringList{"A 6 3 1", "B 6 1 2"} << QStringList{"1 B", "2 A"};
    QTest::newRow("by rating: rating tie, in-tour decides")
        << false << QStringList{"A 6 1 2", "B 6 3 2"} << QStringList{"1 B", "2 A"};
    // A shared place uses up as many places as it has teams: B, C and D take 2 to 4, so E is fifth
    // and not third.
    QTest::newRow("equal on all three share, in table order")
        << true << QStringList{"A 9 1 1", "B 5 2 2", "C 5 2 2", "D 5 2 2", "E 1 0 0"}
        << QStringList{"1 A", "2–4 B", "2–4 C", "2–4 D", "5 E"};
    QTest::newRow("tie at the top") << true << QStringList{"A 4 4 4", "B 4 4 4", "C 3 3 3"}
                                    << QStringList{"1–2 A", "1–2 B", "3 C"};
    QTest::newRow("everyone equal") << false << QStringList{"A 0 0 0", "B 0 0 0", "C 0 0 0"}
                                    << QStringList{"1–3 A", "1–3 B", "1–3 C"};
    QTest::newRow("equal on two keys only")
        << true << QStringList{"A 5 2 1", "B 5 2 2", "C 5 1 2"} << QStringList{"1 B", "2 A", "3 C"};
    QTest::newRow("no teams") << true << QStringList{} << QStringList{};
}

void TestStandings::places() {
    QFETCH(bool, onPoints);
    QFETCH(QStringList, teams);
    QFETCH(QStringList, placed);
    std::vector<StandingsTeam> t = Teams(teams);
    PlaceTeams(t, onPoints);
    QCOMPARE(Placed(t), placed);
}

// Halves round up, but 0 and 100 are kept for nobody and everybody: 1 of 255 is about 0.4% and
// shows as 1, and 254 of 255 is about 99.6% and shows as 99. No teams gives 0 instead of a
// division by zero.
void TestStandings::percent_data() {
    QTest::addColumn<int>("took");
    QTest::addColumn<int>("teams");
    QTest::addColumn<int>("percent");
    QTest::newRow("none") << 0 << 12 << 0;
    QTest::newRow("all") << 12 << 12 << 100;
    QTest::newRow("a third") << 1 << 3 << 33;
    QTest::newRow("two thirds") << 2 << 3 << 67;
    QTest::newRow("a half up") << 1 << 8 << 13; // 12.5
    QTest::newRow("one of many is not 0%") << 1 << 255 << 1;
    QTest::newRow("all but one is not 100%") << 254 << 255 << 99;
    QTest::newRow("no teams") << 0 << 0 << 0;
}

void TestStandings::percent() {
    QFETCH(int, took);
    QFETCH(int, teams);
    QFETCH(int, percent);
    QCOMPARE(TakesPercent(took, teams), percent);
}

void TestStandings::takesText() {
    // The weight is the number of teams that missed: 4 - 3 = 1 here, and all 40 when nobody took
    // the question.
    QCOMPARE(TakesText(3, 4), QStringLiteral("Взяли 3 из 4 (75%), вес 1"));
    QCOMPARE(TakesText(0, 40), QStringLiteral("Взяли 0 из 40 (0%), вес 40"));
}

void TestStandings::shootouts_data() {
    QTest::addColumn<bool>("byKeys");
    QTest::addColumn<int>("prizes");
    QTest::addColumn<QStringList>("decided"); // shootouts, names joined by ","
    QTest::addColumn<QStringList>("teams");
    QTest::addColumn<QStringList>("placed"); // "place name", then "open" or "settled"
    QTest::addColumn<QList<int>>("unused");

    // C and D tie for places 3 and 4. Three prizes end inside that tie and call for a shootout,
    // two end just before it, and so the same teams serve several cases.
    const QStringList five{"A 10 5 5", "B 9 5 5", "C 8 4 4", "D 8 4 4", "E 7 3 3"};
    QTest::newRow("tie across the last prize")
        << true << 3 << QStringList{} << five
        << QStringList{"1 A", "2 B", "3–4 C open", "3–4 D open", "5 E"} << QList<int>{};
    QTest::newRow("shootout decided: distinct places in its order")
        << true << 3 << QStringList{"D,C"} << five
        << QStringList{"1 A", "2 B", "3 D settled", "4 C settled", "5 E"} << QList<int>{};
    QTest::newRow("tie inside the prizes is shared")
        << true << 3 << QStringList{} << QStringList{"A 9 1 1", "B 9 1 1", "C 5 1 1"}
        << QStringList{"1–2 A", "1–2 B", "3 C"} << QList<int>{};
    QTest::newRow("tie below the prizes is shared")
        << true << 2 << QStringList{} << five << QStringList{"1 A", "2 B", "3–4 C", "3–4 D", "5 E"}
        << QList<int>{};
    QTest::newRow("no prizes, no shootout")
        << true << 0 << QStringList{} << five << QStringList{"1 A", "2 B", "3–4 C", "3–4 D", "5 E"}
        << QList<int>{};
    // Keys that would tell them apart are not asked: equal totals share.
    QTest::newRow("tie on the total alone")
        << false << 1 << QStringList{} << QStringList{"A 10 5 1", "B 10 4 9", "C 3 3 3"}
        << QStringList{"1–2 A open", "1–2 B open", "3 C"} << QList<int>{};
    // A and B have totals of 10 and 9, so there is no tie for the first shootout to settle. Its
    // index, 0, is reported as unused, and the second one still decides D and C.
    QTest::newRow("a shootout of other teams is unused")
        << true << 3 << QStringList{"A,B", "D,C"} << five
        << QStringList{"1 A", "2 B", "3 D settled", "4 C settled", "5 E"} << QList<int>{0};
    // Three teams tie, and a result for two of them says nothing of E, so the whole tie stays
    // open.
    QTest::newRow("a shootout of part of the tie is unused")
        << true << 3 << QStringList{"C,D"}
        << QStringList{"A 10 5 5", "B 9 5 5", "C 8 4 4", "D 8 4 4", "E 8 4 4"}
        << QStringList{"1 A", "2 B", "3–5 C open", "3–5 D open", "3–5 E open"} << QList<int>{0};
}

// The ranking is by points throughout; byKeys tells whether the in-tour count and the rating may
// break a tie, or equal totals alone make one.
void TestStandings::shootouts() {
    QFETCH(bool, byKeys);
    QFETCH(int, prizes);
    QFETCH(QStringList, decided);
    QFETCH(QStringList, teams);
    QFETCH(QStringList, placed);
    QFETCH(QList<int>, unused);
    TieRules rules{byKeys, prizes, {}};
    for (const QString& d : decided)
        rules.Shootouts.push_back(d.split(u','));
    std::vector<StandingsTeam> t = Teams(teams);
    std::vector<int> notUsed;
    PlaceTeams(t, true, rules, &notUsed);
    QStringList shown = Placed(t);
    // Placed() walks the vector in order, so text i belongs to team i and the shootout mark can be
    // added by index.
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].Shootout != ShootoutMark::None)
            shown[static_cast<int>(i)] += t[i].Shootout == ShootoutMark::Open
                                              ? QStringLiteral(" open")
                                              : QStringLiteral(" settled");
    QCOMPARE(shown, placed);
    QCOMPARE(QList<int>(notUsed.begin(), notUsed.end()), unused);
}

void TestStandings::firstOpenShootout() {
    Standings s;
    s.Teams = Teams({"A 10 5 5", "B 8 4 4", "C 8 4 4", "D 8 4 4"});
    // Rows as the table has them: D above C above B.
    s.Teams[1].Row = 4;
    s.Teams[2].Row = 3;
    s.Teams[3].Row = 2;
    // B, C and D share places 2 to 4 and two prizes end inside that range, so their shootout is
    // open. The names come back by table row, D in 2, C in 3, B in 4, not in the order of the
    // vector.
    PlaceTeams(s.Teams, true, TieRules{true, 2, {}});
    QCOMPARE(FirstOpenShootout(s), (QStringList{"D", "C", "B"}));
    // Placing the same vector again with a result for all three replaces the open marks, so no
    // open shootout is left to name.
    PlaceTeams(s.Teams, true, TieRules{true, 2, {{"B", "C", "D"}}});
    QCOMPARE(FirstOpenShootout(s), QStringList());
}

// No application object is created, so code that needs one, such as widgets, cannot be tested
// here.
QTEST_APPLESS_MAIN(TestStandings)
#include "test_standings.moc"
