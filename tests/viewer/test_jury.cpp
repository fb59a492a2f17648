// The jury without a window: answers grouped by wording, rulings for every team that gave one,
// removed questions out of every sum and weight, each change one step of the history, and the
// jury's marks through the tournament file.
#include "Jury.h"
#include "ScoreSheet.h"
#include "Standings.h"
#include "TextFile.h"
#include "Tournament.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

constexpr int Q0 = ScoreSheet::FirstQuestionCol;

// Three teams, three questions: "Альфа" took 1 and 2, "Бета" took 1, "Гамма" nothing.
struct Doc {
    Tournament doc;
    Doc() {
        doc.SetRanking(false, true);
        doc.Kernel().TeamCount = 3;
        doc.Kernel().QuestionCount = 3;
        doc.LayOut();
        const QStringList names{"Альфа", "Бета", "Гамма"};
        for (int r = 1; r <= 3; ++r) {
            doc.Cells().SetCell(ScoreSheet::NumberCol, r, QString::number(r));
            doc.Cells().SetCell(ScoreSheet::NameCol, r, names[r - 1]);
        }
        doc.Cells().SetCell(Q0, 1, QStringLiteral("1"));
        doc.Cells().SetCell(Q0 + 1, 1, QStringLiteral("1"));
        doc.Cells().SetCell(Q0, 2, QStringLiteral("1"));
        doc.History().clear();
    }
    // Per team "marks in-tour rating", marks as '1' taken and '.' not.
    QStringList Sums() const {
        QStringList out;
        for (int r = 1; r <= 3; ++r) {
            QString marks;
            for (int q = 0; q < 3; ++q)
                marks += doc.Team(r).Took(q) ? u'1' : u'.';
            out << marks + u' ' + doc.Team(r).InTour() + u' ' + doc.Team(r).Rating();
        }
        return out;
    }
    QStringList Rows() const {
        QStringList out;
        for (const JuryRow& row : JuryRows(doc.Cells(), 1))
            out << QStringList{row.Number, row.Text, row.Teams.join(QStringLiteral(", ")),
                               row.DecisionText()}
                       .join(u'|');
        return out;
    }
};

} // namespace

class TestJury : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QFile::remove(Tournament::AutosavePath()); }
    void sameAnswer_data();
    void sameAnswer();
    void rows();
    void rulings_data();
    void rulings();
    void removal_data();
    void removal();
    void fileRoundTrip();
    void earlierTour_data();
    void earlierTour();
};

void TestJury::sameAnswer_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("letter case") << "Пушкин А."
                                 << "пушкин а." << true;
    QTest::newRow("ё and е") << "Ёлка"
                             << "елка" << true;
    QTest::newRow("blanks at the ends") << "  Пушкин "
                                        << "Пушкин" << true;
    QTest::newRow("blanks doubled inside") << "Пушкин   А."
                                           << "Пушкин А." << true;
    QTest::newRow("a blank missing inside") << "ПушкинА."
                                            << "Пушкин А." << false;
    QTest::newRow("another letter") << "Пушкин"
                                    << "Пушкина" << false;
    QTest::newRow("punctuation counts") << "Пушкин А"
                                        << "Пушкин А." << false;
}

void TestJury::sameAnswer() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(TourJury::Key(a) == TourJury::Key(b), same);
}

// One row per question and wording, the first wording as typed, the teams in table order; a
// removed question has a row of its own.
void TestJury::rows() {
    Doc d;
    d.doc.SetDispute(3, 2, QStringLiteral("Пушкин А."));
    d.doc.SetDispute(1, 2, QStringLiteral("пушкин  а."));
    d.doc.SetDispute(2, 2, QStringLiteral("Лермонтов"));
    d.doc.SetDispute(2, 0, QStringLiteral("Ёж"));
    QVERIFY(d.doc.RemoveQuestion(1, true).Done());
    QCOMPARE(d.Rows(), (QStringList{"1|Ёж|Бета|", "2|||снят", "3|пушкин  а.|Альфа, Гамма|",
                                    "3|Лермонтов|Бета|"}));
    QCOMPARE(OpenDisputes(d.doc.Cells()), 3);
    QCOMPARE(d.doc.Cells().data(d.doc.Cells().index(3, Q0 + 2), Qt::ToolTipRole).toString(),
             QStringLiteral("Спорный ответ: Пушкин А."));
    QCOMPARE(d.doc.Cells().data(d.doc.Cells().index(0, Q0 + 1), Qt::ToolTipRole).toString(),
             QStringLiteral("Вопрос снят"));
    QCOMPARE(d.doc.Cells().Look(Q0 + 2, 3), StringGridModel::CellLook::Marked);
    QCOMPARE(d.doc.Cells().Look(Q0 + 1, 0), StringGridModel::CellLook::Struck);
    QCOMPARE(d.doc.Cells().Look(Q0 + 1, 3), StringGridModel::CellLook::Plain);
    // The cells keep their texts: a disputed answer is not taken until accepted.
    QCOMPARE(d.doc.Team(3).Mark(2), QString());
    // Edited, then removed by an empty text.
    d.doc.SetDispute(2, 0, QStringLiteral("Ёжик"));
    QCOMPARE(d.Rows().first(), QStringLiteral("1|Ёжик|Бета|"));
    d.doc.SetDispute(2, 0, QString());
    QCOMPARE(d.Rows().first(), QStringLiteral("2|||снят"));
    // Each was a step of its own.
    for (int i = 0; i < 7; ++i)
        d.doc.History().undo();
    QVERIFY(d.Rows().isEmpty());
    QVERIFY(d.doc.Team(3).Disputes().isEmpty());
}

void TestJury::rulings_data() {
    QTest::addColumn<QStringList>("verdicts"); // a: accepted, d: declined, in turn
    QTest::addColumn<QStringList>("sums");
    QTest::addColumn<QString>("decision");
    const QStringList open{"11. 2 3", "1.. 1 1", "... 0 0"};
    QTest::newRow("accepted") << QStringList{"a"} << QStringList{"111 3 4", "1.. 1 1", "..1 1 1"}
                              << "зачтён";
    QTest::newRow("declined") << QStringList{"d"} << open << "не зачтён";
    QTest::newRow("accepted, then declined") << QStringList{"a", "d"} << open << "не зачтён";
    QTest::newRow("declined, then accepted")
        << QStringList{"d", "a"} << QStringList{"111 3 4", "1.. 1 1", "..1 1 1"} << "зачтён";
}

// A ruling marks every team that gave the wording, counts at once, and is undone in one step.
void TestJury::rulings() {
    QFETCH(QStringList, verdicts);
    QFETCH(QStringList, sums);
    QFETCH(QString, decision);
    Doc d;
    QVERIFY(d.doc.Count().Done());
    d.doc.SetDispute(1, 2, QStringLiteral("Пушкин"));
    d.doc.SetDispute(3, 2, QStringLiteral("ПУШКИН "));
    d.doc.SetDispute(2, 2, QStringLiteral("Гоголь"));
    const QStringList before = d.Sums();
    const int steps = d.doc.History().count();
    const QString key = TourJury::Key(u"Пушкин");
    d.doc.SetJuryComment(2, key, QStringLiteral("автор согласен"));
    for (const QString& v : verdicts)
        QVERIFY(
            d.doc
                .Rule(2, key, v == u"a" ? TourJury::Verdict::Accepted : TourJury::Verdict::Declined)
                .Done());
    QCOMPARE(d.Sums(), sums);
    const std::vector<JuryRow> rows = JuryRows(d.doc.Cells(), 1);
    QCOMPARE(rows[0].DecisionText(), decision);
    QCOMPARE(rows[0].Comment, QStringLiteral("автор согласен")); // kept through the rulings
    QCOMPARE(rows[1].DecisionText(), QString());                 // the other wording stays open
    QCOMPARE(d.doc.Published().OpenDisputes, 1);
    QCOMPARE(TextFile::ReadAll(Tournament::AutosavePath()), d.doc.FileBytes());
    QCOMPARE(d.doc.History().count(), steps + 1 + int(verdicts.size()));
    for (int i = 0; i < verdicts.size() + 1; ++i)
        d.doc.History().undo();
    QCOMPARE(d.Sums(), before);
    QCOMPARE(JuryRows(d.doc.Cells(), 1)[0].DecisionText(), QString());
}

void TestJury::removal_data() {
    QTest::addColumn<int>("question");
    QTest::addColumn<QStringList>("sums");
    QTest::addColumn<QList<int>>("weights");
    // Weights before: 1 (two of three took it), 2, 3.
    QTest::newRow("first") << 0 << QStringList{"11. 1 2", "1.. 0 0", "... 0 0"}
                           << QList<int>{0, 2, 3};
    QTest::newRow("second") << 1 << QStringList{"11. 1 1", "1.. 1 1", "... 0 0"}
                            << QList<int>{1, 0, 3};
    QTest::newRow("one nobody took")
        << 2 << QStringList{"11. 2 3", "1.. 1 1", "... 0 0"} << QList<int>{1, 2, 0};
}

// A removed question keeps its marks but leaves the in-tour count, the rating, the total and
// the weights; returned, everything is as before.
void TestJury::removal() {
    QFETCH(int, question);
    QFETCH(QStringList, sums);
    QFETCH(QList<int>, weights);
    Doc d;
    QVERIFY(d.doc.Count().Done());
    const QStringList before = d.Sums();
    QVERIFY(d.doc.RemoveQuestion(question, true).Done());
    QCOMPARE(d.Sums(), sums);
    QList<int> got;
    for (const quint8 w : d.doc.Kernel().QuestionWeights)
        got << w;
    QCOMPARE(got, weights);
    QCOMPARE(d.doc.Team(1).Total(), d.doc.Team(1).InTour());
    QVERIFY(d.doc.RemoveQuestion(question, false).Done());
    QCOMPARE(d.Sums(), before);
    d.doc.History().undo();
    QCOMPARE(d.Sums(), sums);
    d.doc.History().undo();
    QCOMPARE(d.Sums(), before);
    QVERIFY(!d.doc.Cells().Removed(question));
}

// Disputes, rulings, comments, removed questions and the tour continued from go through the
// file; a table without any writes no section of its own.
void TestJury::fileRoundTrip() {
    QTemporaryDir dir;
    Doc d;
    const QByteArray plain = d.doc.FileBytes();
    QVERIFY(!plain.contains("Tablivo"));
    d.doc.SetDispute(1, 2, QStringLiteral("Пушкин \"А.\" ; [x]=1"));
    d.doc.SetDispute(2, 1, QString(600, u'я'));
    d.doc.SetJuryComment(2, TourJury::Key(u"пушкин \"а.\" ; [x]=1"), QStringLiteral("Да, = \\n"));
    QVERIFY(
        d.doc.Rule(2, TourJury::Key(u"пушкин \"а.\" ; [x]=1"), TourJury::Verdict::Accepted).Done());
    QVERIFY(d.doc.RemoveQuestion(0, true).Done());
    const QString path = dir.filePath(QStringLiteral("t.tour"));
    d.doc.Save(path);
    const QByteArray bytes = TextFile::ReadAll(path);
    QVERIFY(bytes.contains("[\"Tablivo\"]\r\nRemoved=[1]\r\nDispute.1="));
    for (const QByteArray& line : bytes.split('\n'))
        QVERIFY(line.size() <= 2047 + 20);
    Doc back;
    struct : TournamentQuestions {
        bool ReadIncompleteFile(const QString&) override { return true; }
    } ask;
    QVERIFY(back.doc.Load(path, ask).Done());
    QCOMPARE(back.Rows(), d.Rows());
    QCOMPARE(back.Sums(), d.Sums());
    QCOMPARE(JuryRows(back.doc.Cells(), 1)[2].Comment, QStringLiteral("Да, = \\n"));
    QCOMPARE(back.doc.Team(2).Dispute(1).size(), TourJury::MaxText);
    QCOMPARE(back.doc.FileBytes(), bytes);
    // Continued, the new tour knows the file it came from, and keeps it through a save.
    QVERIFY(back.doc.Continue(path, ask).Done());
    QVERIFY(back.Rows().isEmpty());
    QCOMPARE(back.doc.Source(), QFileInfo(path).absoluteFilePath());
    const QString next = dir.filePath(QStringLiteral("t2.tour"));
    back.doc.Save(next);
    Doc third;
    QVERIFY(third.doc.Load(next, ask).Done());
    QCOMPARE(third.doc.Source(), QFileInfo(path).absoluteFilePath());
}

void TestJury::earlierTour_data() {
    QTest::addColumn<bool>("failing"); // the third file refuses the first write
    QTest::newRow("every file written") << false;
    QTest::newRow("a write fails half-way, then the ruling is made again") << true;
}

// Three tours saved one after the other by Continue, a fourth on screen: a ruling on the first
// tour counts its file again and carries the new totals through the second and third files into
// the table. A write that fails names the files changed and those not; made again, the ruling
// puts every file right.
void TestJury::earlierTour() {
    QFETCH(bool, failing);
    QTemporaryDir dir;
    struct : TournamentQuestions {
        bool ReadIncompleteFile(const QString&) override { return true; }
        bool RewriteFiles(const QString& text) override {
            asked = text;
            return true;
        }
        QString asked;
    } ask;
    const QStringList paths{dir.filePath("t1.tour"), dir.filePath("t2.tour"),
                            dir.filePath("t3.tour")};
    Doc d;
    d.doc.SetDispute(3, 2, QStringLiteral("Пушкин"));
    QVERIFY(d.doc.Count().Done());
    d.doc.Save(paths[0]);
    for (int t = 1; t <= 3; ++t) {
        QVERIFY(d.doc.Continue(paths[t - 1], ask).Done());
        for (int r = 1; r <= 3; ++r)
            d.doc.Cells().SetCell(Q0 + t % 3, r, QStringLiteral("1"));
        QVERIFY(d.doc.Count().Done());
        if (t < 3)
            d.doc.Save(paths[t]);
    }
    QCOMPARE(d.doc.EarlierTours(), (std::vector<QString>{QFileInfo(paths[0]).absoluteFilePath(),
                                                         QFileInfo(paths[1]).absoluteFilePath(),
                                                         QFileInfo(paths[2]).absoluteFilePath()}));
    // Totals by team: "A B C" as each file and the table hold them.
    const auto totals = [&](const QString& path) {
        TourData tour;
        TourFormat::Read(TextFile::ReadAll(path), TourFormat::ReadPart::Whole, tour);
        QStringList byName;
        for (const QString name : {"Альфа", "Бета", "Гамма"})
            for (const TourTeam& t : tour.Teams)
                if (t.Name == name)
                    byName << t.AllAmount;
        return byName.join(u' ');
    };
    const auto screen = [&] {
        QStringList byName;
        for (const QString name : {"Альфа", "Бета", "Гамма"})
            for (int r = 1; r <= 3; ++r)
                if (d.doc.Team(r).Name == name)
                    byName << d.doc.Team(r).Total();
        return byName.join(u' ');
    };
    QCOMPARE(totals(paths[0]), QStringLiteral("2 1 0"));
    QCOMPARE(totals(paths[2]), QStringLiteral("4 3 2"));
    QCOMPARE(screen(), QStringLiteral("5 4 3"));
    const QString first = d.doc.EarlierTours().front();
    const auto rule = [&] {
        return d.doc.ChangeEarlierTour(
            first,
            [](Tournament& tour) {
                tour.RuleCells(2, TourJury::Key(u"Пушкин"), TourJury::Verdict::Accepted);
            },
            ask);
    };
    if (failing) {
        QFile::setPermissions(paths[2], QFileDevice::ReadOwner);
        const Outcome o = rule();
        QCOMPARE(o.State, Outcome::Status::Refused);
        QCOMPARE(o.Caption, QStringLiteral("Решение жюри записано не полностью"));
        QVERIFY2(o.Text.contains(
                     QStringLiteral("Уже изменены:\n%1\n%2\n\nНе изменены:\n%3")
                         .arg(QDir::toNativeSeparators(QFileInfo(paths[0]).absoluteFilePath()),
                              QDir::toNativeSeparators(QFileInfo(paths[1]).absoluteFilePath()),
                              QDir::toNativeSeparators(QFileInfo(paths[2]).absoluteFilePath()))),
                 qPrintable(o.Text));
        QCOMPARE(totals(paths[0]), QStringLiteral("2 1 1"));
        QCOMPARE(totals(paths[1]), QStringLiteral("3 2 2"));
        QCOMPARE(totals(paths[2]), QStringLiteral("4 3 2")); // untouched
        QCOMPARE(screen(), QStringLiteral("5 4 3"));
        QFile::setPermissions(paths[2], QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QVERIFY(rule().Done());
    QVERIFY(ask.asked.contains(QFileInfo(paths[2]).fileName()));
    QCOMPARE(totals(paths[0]), QStringLiteral("2 1 1"));
    QCOMPARE(totals(paths[1]), QStringLiteral("3 2 2"));
    QCOMPARE(totals(paths[2]), QStringLiteral("4 3 3"));
    QCOMPARE(screen(), QStringLiteral("5 4 4"));
    QCOMPARE(TextFile::ReadAll(Tournament::AutosavePath()), d.doc.FileBytes());
    // Nothing to undo that the files would not follow.
    QCOMPARE(d.doc.History().count(), 0);
    // The ruling stands in the first file, for the jury window to list.
    Doc back;
    QVERIFY(back.doc.Load(paths[0], ask).Done());
    QCOMPARE(back.Rows(), QStringList{"3|Пушкин|Гамма|зачтён"});
}

QTEST_GUILESS_MAIN(TestJury)
#include "test_jury.moc"
