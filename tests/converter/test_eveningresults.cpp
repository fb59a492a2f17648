// The evening's standings from its tour files: each tour recounted from its own marks, totals
// that disagree named, places shared or given by a shootout the last file keeps.
#include "EveningResults.h"

#include <QTest>

namespace {

// Teams as "name|marks|stored total", marks as "1" and "0".
RatingTour Tour(const QStringList& teams, const std::vector<TourExtra>& extras = {}) {
    RatingTour tour;
    tour.Data.Name = QStringLiteral("Вечер");
    for (const QString& line : teams) {
        const QStringList f = line.split(u'|');
        TourTeam t;
        t.Name = f[0];
        t.Number = QString::number(tour.Data.Teams.size() + 1);
        t.AllAmount = f[2];
        for (const QChar c : f[1])
            t.Marks.push_back(c == u'1');
        tour.Data.QuestionCount = quint8(t.Marks.size());
        tour.Data.Teams.push_back(t);
    }
    tour.Data.TeamCount = quint8(tour.Data.Teams.size());
    tour.Data.Extras = extras;
    return tour;
}

} // namespace

class TestEveningResults : public QObject {
    Q_OBJECT
private slots:
    void standings_data();
    void standings();
};

void TestEveningResults::standings_data() {
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("shootout"); // the last file's, as stored
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("disagreeing");

    QTest::newRow("recounted, tie shared")
        << QStringList{"А|110|2", "Б|100|1"} << QStringList{"А|10|3", "Б|11|3"} << QString()
        << QStringList{"1–2|1|А|2|1|3|", "1–2|2|Б|1|2|3|"} << QStringList{};
    // A stale total in a file is not taken: the marks are counted again.
    QTest::newRow("carried total disagrees")
        << QStringList{"А|110|2", "Б|100|1"} << QStringList{"А|10|3", "Б|11|7"} << QString()
        << QStringList{"1–2|1|А|2|1|3|", "1–2|2|Б|1|2|3|"} << QStringList{"Б"};
    QTest::newRow("shootout of the tied teams")
        << QStringList{"А|110|2", "Б|100|1"} << QStringList{"А|10|3", "Б|11|3"}
        << QStringLiteral("[\"б\",\"А\"]") << QStringList{"1|2|Б|1|2|3|П", "2|1|А|2|1|3|П"}
        << QStringList{};
    QTest::newRow("a team of one tour")
        << QStringList{"А|111|3"} << QStringList{"В|11|2", "А|00|3"} << QString()
        << QStringList{"1|1|А|3|0|3|", "2|1|В||2|2|"} << QStringList{};
}

void TestEveningResults::standings() {
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, shootout);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, disagreeing);
    std::vector<TourExtra> extras;
    if (!shootout.isEmpty())
        extras.push_back({"Shootout.1", shootout});
    RatingPlan plan = PlanRating({Tour(first), Tour(second, extras)}, RatingTemplate{});
    QStringList named;
    const Results::Document doc = EveningResults(plan, &named);
    QCOMPARE(doc.TourHeaders, (QStringList{"Тур 1", "Тур 2"}));
    QStringList shown;
    for (const Results::Row& r : doc.Rows)
        shown << QStringList{r.Place, r.Number, r.Name, r.Tours.join(u'|'), r.Total, r.Shootout}
                     .join(u'|');
    QCOMPARE(shown, rows);
    QCOMPARE(named, disagreeing);
    // The grid is the last tour's, in the order of the standings.
    QCOMPARE(doc.QuestionNumbers.size(), plan.Tours.back().Data.QuestionCount);
    QCOMPARE(doc.Grid.front().Name, doc.Rows.front().Name);
}

QTEST_GUILESS_MAIN(TestEveningResults)
#include "test_eveningresults.moc"
