// The results document's three forms read back as their readers take them: the page as XML,
// the PDF through pdftotext, the CSV as its bytes.
#include "ResultsPdf.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// "place|number|name|tour...|total" per row; rating as the last field when `rating`.
Results::Document Doc(const QStringList& rows, int tours = 1, bool rating = false) {
    // The name and subtitle carry angle brackets, an ampersand and quotes on purpose, so a page
    // built from this document parses as XML only if they are escaped.
    Results::Document doc;
    doc.Name = QStringLiteral("Кубок <клуба> & друзей");
    doc.Complementary = QStringLiteral("Финал \"осени\"");
    doc.CountedAt = QStringLiteral("Подсчёт: 18.12.2026 21:40");
    for (int t = 1; t <= tours; ++t)
        doc.TourHeaders << QStringLiteral("Тур %1").arg(t);
    doc.WithRating = rating;
    for (const QString& line : rows) {
        // Fields are found by position, so a field must not contain "|" itself. With three tours
        // and rating, "1|7|Омега|5|6|7|18|40" gives tours 5, 6, 7 from f[3] on, the total 18 at
        // f[6] and the rating 40 at f[7].
        const QStringList f = line.split(u'|');
        Results::Row r;
        r.Place = f[0];
        r.Number = f[1];
        r.Name = f[2];
        r.Tours = f.mid(3, tours);
        r.Total = f[3 + tours];
        if (rating)
            r.Rating = f[4 + tours];
        // One field beyond the expected count is the shootout text. With one tour and no rating
        // five fields are expected, so "1|1|А|9|9|П" has a sixth and "5|5|Д|1|1" leaves Shootout
        // unset.
        if (f.size() > 4 + tours + (rating ? 1 : 0))
            r.Shootout = f.last();
        doc.Rows.push_back(r);
    }
    return doc;
}

// A grid of `teams` × `questions`: team t took question q when (t + q) % 3 == 0.
void AddGrid(Results::Document& doc, int teams, int questions) {
    // Numbers are appended while Takes is set afresh below, so call this once per document; a
    // second call would leave more question numbers than counters.
    for (int q = 0; q < questions; ++q)
        doc.QuestionNumbers << QString::number(q + 1);
    doc.Takes.assign(static_cast<std::size_t>(questions), 0);
    for (int t = 0; t < teams; ++t) {
        Results::GridRow g{QString::number(t + 1), QStringLiteral("Команда №%1").arg(t + 1),
                           std::vector<bool>(static_cast<std::size_t>(questions))};
        // Team 0 takes questions 0, 3, 6 and so on, team 1 takes 2, 5, 8. The counter goes up
        // together with the mark, which keeps Takes equal to the column sums of Taken.
        for (int q = 0; q < questions; ++q)
            if ((t + q) % 3 == 0) {
                g.Taken[static_cast<std::size_t>(q)] = true;
                ++doc.Takes[static_cast<std::size_t>(q)];
            }
        doc.Grid.push_back(g);
    }
}

// A big evening: `teams` rows in the standings, and the grid.
Results::Document BigDoc(int teams, int questions) {
    QStringList rows;
    // The first arg() fills every %1 and the second every %2, so team 1 becomes "1|1|Команда
    // №1|299|299". The names match those AddGrid makes; the totals are not computed from the grid.
    for (int t = 1; t <= teams; ++t)
        rows << QStringLiteral("%1|%1|Команда №%1|%2|%2").arg(t).arg(300 - t);
    Results::Document doc = Doc(rows);
    AddGrid(doc, teams, questions);
    return doc;
}

// Cells of one table as plain text. Head and Foot are flat lists, so several rows in a thead or
// tfoot would run together there, while body rows stay apart.
struct PageTables {
    QStringList Head;
    QList<QStringList> Rows;
    QStringList Foot;
};

// The table `id` of an XHTML page: its header cells, its body rows' cell texts and its foot's.
// Fails the test on any XML error.
PageTables ReadTable(const QByteArray& page, const QString& id) {
    PageTables out;
    QXmlStreamReader xml(page);
    bool inside = false;
    QString part;
    // Points at the list that takes the next cells. Growing out.Rows may move its elements, but
    // the pointer is set anew from emplace_back() at that same moment, so it doesn't go stale.
    QStringList* row = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        // A cell is read with readElementText(), which raises an XML error on a child element. A
        // team name that leaked into the page as markup is therefore caught here instead of being
        // read as text.
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == u"table")
                inside = xml.attributes().value(QStringLiteral("id")) == id;
            else if (inside && (name == u"thead" || name == u"tbody" || name == u"tfoot"))
                part = name.toString();
            else if (inside && name == u"tr" && part == u"tbody")
                row = &out.Rows.emplace_back();
            else if (inside && name == u"tr")
                row = part == u"thead" ? &out.Head : &out.Foot;
            else if (inside && (name == u"td" || name == u"th") && row)
                *row << xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == u"table") {
            inside = false;
        }
    }
    // atEnd() also becomes true on an error, so a broken page leaves the loop like a complete one
    // and has to be told apart here.
    if (xml.hasError())
        qWarning() << "XML error" << xml.errorString() << "at line" << xml.lineNumber();
    // The stand-alone heading "XML error" equals no heading the tests expect, so the caller's
    // comparison of Head fails.
    return xml.hasError() ? PageTables{{QStringLiteral("XML error")}, {}, {}} : out;
}

// Empty when the program is not on the PATH; pdfTexts() skips itself on that.
QString Pdftotext() {
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
}

// The text of each page of a PDF, as pdftotext reads it.
QStringList PdfPages(const QByteArray& pdf, QString* pageSize = nullptr) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return {};
    // Closing flushes the buffered bytes, so the other process finds the whole document on disk.
    // The folder and the file go away when dir leaves scope.
    f.close();
    QProcess p;
    // The final "-" sends the text to standard output instead of a file beside the PDF.
    p.start(Pdftotext(),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    // pdftotext ends a page with a form feed, so two pages split into three pieces, the last one
    // empty. Without dropping it the "стр. 1 из 2" check would count a page too many. No output at
    // all ends as an empty list.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    if (pageSize) {
        const QString info = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        QProcess i;
        i.start(info, {path});
        i.waitForFinished(60000);
        // "Page size:" is ten characters long, hence mid(10). When no such line is found, the
        // caller's string stays as it was.
        for (const QString& line : QString::fromUtf8(i.readAllStandardOutput()).split(u'\n'))
            if (line.startsWith(u"Page size:"))
                *pageSize = line.mid(10).trimmed();
    }
    return pages;
}

} // namespace

class TestResults : public QObject {
    Q_OBJECT
private slots:
    void pageStandings_data();
    void pageStandings();
    void pageIsSelfContained();
    void pageGrid();
    void csv();
    void pdfTexts_data();
    void pdfTexts();
};

void TestResults::pageStandings_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("tours");
    QTest::addColumn<bool>("rating");
    QTest::addColumn<QStringList>("head");

    QTest::newRow("shared places, one tour")
        << QStringList{"1|4|Альфа|12|12", "2–3|1|Бета|10|10", "2–3|2|Гамма|10|10", "4|3|Дельта|7|7"}
        << 1 << false << QStringList{"Место", "№", "Команда", "Тур 1", "Всего"};
    QTest::newRow("three tours and rating")
        << QStringList{"1|7|Омега|5|6|7|18|40", "2|8|Сигма|6|6|5|17|38"} << 3 << true
        << QStringList{"Место", "№", "Команда", "Тур 1", "Тур 2", "Тур 3", "Всего", "Рейт."};
    // Markup, entities and a control character in a name are text, never markup.
    QTest::newRow("names that look like markup")
        << QStringList{"1|1|<b>Жирные</b> & \"Ко\"|3|3", "2|2|]]></td></tr><script>x</script>|2|2",
                       QStringLiteral("3|3|Звонок\x07|1|1")}
        << 1 << false << QStringList{"Место", "№", "Команда", "Тур 1", "Всего"};
    // The last row has no shootout field, so the column must appear even when only some rows fill
    // it.
    QTest::newRow("shootout column")
        << QStringList{"1|1|А|9|9|П", "2|2|Б|9|9|П", "3–4|3|В|8|8|перестрелка",
                       "3–4|4|Г|8|8|перестрелка", "5|5|Д|1|1"}
        << 1 << false << QStringList{"Место", "№", "Команда", "Тур 1", "Всего", "П"};
}

void TestResults::pageStandings() {
    QFETCH(QStringList, rows);
    QFETCH(int, tours);
    QFETCH(bool, rating);
    QFETCH(QStringList, head);
    const Results::Document doc = Doc(rows, tours, rating);
    const PageTables t = ReadTable(Results::Html(doc), QStringLiteral("standings"));
    QCOMPARE(t.Head, head);
    QStringList shown;
    for (const QStringList& r : t.Rows)
        shown << r.join(u'|');
    QStringList expected;
    // The expectation comes from the document's own StandingsCells(), so this checks that the page
    // carries those cells unchanged and in order. XML 1.0 does not allow U+0007, so the page must
    // show U+FFFD in its place.
    for (const Results::Row& r : doc.Rows)
        expected << doc.StandingsCells(r).join(u'|').replace(QChar(7), QChar::ReplacementCharacter);
    QCOMPARE(shown, expected);
}

void TestResults::pageIsSelfContained() {
    // If this name were not escaped, it would turn up below as an img element with a src
    // attribute.
    Results::Document doc = Doc({"1|1|<img src=\"http://x/y.png\"/>|1|1"});
    AddGrid(doc, 3, 12);
    const QByteArray page = Results::Html(doc);
    QXmlStreamReader xml(page);
    QStringList elements;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        elements << xml.name().toString();
        for (const QXmlStreamAttribute& a : xml.attributes())
            QVERIFY2(a.name() != u"src" && a.name() != u"href" && !a.name().startsWith(u"on"),
                     qPrintable(a.name().toString()));
        // This checks the value of a charset where one is declared; it does not demand the
        // declaration.
        if (xml.name() == u"meta" && xml.attributes().hasAttribute(QStringLiteral("charset")))
            QCOMPARE(xml.attributes().value(QStringLiteral("charset")), u"UTF-8"_s);
    }
    // Needed before the element checks: parsing stops at an error, and a list cut short could pass
    // them without the rest of the page being seen.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(!elements.contains(u"script"_s));
    QVERIFY(!elements.contains(u"link"_s));
    QVERIFY(!elements.contains(u"img"_s));
    QVERIFY(!page.contains("url("));
    QVERIFY(page.contains("name=\"viewport\""));
}

void TestResults::pageGrid() {
    Results::Document doc = Doc({"1|1|Команда №1|4|4", "2|2|Команда №2|3|3"});
    AddGrid(doc, 2, 5);
    const PageTables t = ReadTable(Results::Html(doc), QStringLiteral("grid"));
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    QCOMPARE(t.Head, (QStringList{"№", "Команда", "1", "2", "3", "4", "5"}));
    QCOMPARE(t.Rows, (QList<QStringList>{{"1", "Команда №1", "+", "", "", "+", ""},
                                         {"2", "Команда №2", "", "", "+", "", ""}}));
    // Team 1 takes questions 1 and 4, team 2 takes 3, so the columns add up to 1, 0, 1, 1, 0.
    // TakesText() counts questions from zero.
    QCOMPARE(t.Foot, (QStringList{"Взяли", "из 2", "1", "0", "1", "1", "0"}));
    QCOMPARE(doc.TakesText(0), u"Взяли 1 из 2"_s);
}

void TestResults::csv() {
    const Results::Document doc = Doc({"1|3|=HYPERLINK(\"x\")|5|4|9", "2|1|Бета, Москва|4|4|8"}, 2);
    // The bytes start with the UTF-8 mark and lines end in CRLF, the last one too. The leading "="
    // gets an apostrophe, which makes it text for a spreadsheet; the field is then quoted with its
    // inner quotes doubled. The comma alone is reason enough to quote the second name.
    QCOMPARE(Results::Csv(doc), QByteArray("\xEF\xBB\xBF"
                                           "Место,№,Команда,Тур 1,Тур 2,Всего\r\n"
                                           "1,3,\"'=HYPERLINK(\"\"x\"\")\",5,4,9\r\n"
                                           "2,1,\"Бета, Москва\",4,4,8\r\n"));
}

void TestResults::pdfTexts_data() {
    QTest::addColumn<int>("teams");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("landscape");
    // How many times the grid's heading line is expected in the whole text. The 150-team row wants
    // one, however many pages its rows fill.
    QTest::addColumn<int>("blocks");

    QTest::newRow("small evening, portrait") << 6 << 12 << false << 1;
    QTest::newRow("many teams, pages") << 150 << 15 << false << 1;
    QTest::newRow("wide grid, blocks") << 40 << 120 << true << 3;
}

void TestResults::pdfTexts() {
    QFETCH(int, teams);
    QFETCH(int, questions);
    QFETCH(bool, landscape);
    QFETCH(int, blocks);
    if (Pdftotext().isEmpty())
        QSKIP("pdftotext is not installed");
    const Results::Document doc = BigDoc(teams, questions);
    QString size;
    const QStringList pages = PdfPages(Results::Pdf(doc), &size);
    QVERIFY(!pages.isEmpty());
    // The size comes from pdfinfo, so this check needs that program as well as pdftotext.
    QVERIFY2(size.contains(u"(A4)"), qPrintable(size));
    // "595 x 842 pts (A4)" is cut to "595 x 842" and then to two numbers; width above height means
    // landscape.
    const QStringList dims = size.section(u' ', 0, 2).split(QStringLiteral(" x "));
    QCOMPARE(dims.value(0).toDouble() > dims.value(1).toDouble(), landscape);

    const QString all = pages.join(u'\n');
    QVERIFY(all.contains(u"Кубок <клуба> & друзей"));
    for (int p = 0; p < pages.size(); ++p) {
        const QString number = QStringLiteral("стр. %1 из %2").arg(p + 1).arg(pages.size());
        QVERIFY2(pages[p].contains(number), qPrintable(number + u'\n' + pages[p]));
        // Each page starts its tables with the heading row.
        QVERIFY2(pages[p].contains(u"Команда"), qPrintable(pages[p]));
    }
    // The character after the number matters: without it "Команда №1" would be found inside
    // "Команда №10".
    for (int t = 1; t <= teams; ++t)
        QVERIFY2(all.contains(QStringLiteral("Команда №%1\n").arg(t)) ||
                     all.contains(QStringLiteral("Команда №%1 ").arg(t)),
                 qPrintable(QString::number(t)));
    QCOMPARE(all.count(u"Ответы тура, вопросы "), blocks);
    QVERIFY(all.contains(QStringLiteral("вопросы 1–")));
    // The last block must end at the last question, and the line end keeps "–12" from matching the
    // start of a longer number.
    QVERIFY(all.contains(QStringLiteral("–%1\n").arg(questions)));
}

// The moc output has to come after the class, because the Q_OBJECT class is defined in this source
// and not in a header.
QTEST_MAIN(TestResults)
#include "test_results.moc"
