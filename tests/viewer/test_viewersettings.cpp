// The viewer's settings as one value, without a window: the file it writes, in whatever file
// it finds, and the values it reads back.
#include "TestFiles.h"
#include "TextFile.h"
#include "ViewerSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Checks ViewerSettings against the ini file at ViewerSettings::Path() through data rows: a row
// seeds the file with bytes or leaves it absent, the test reads or writes the settings, and the
// outcome is compared as raw bytes or as field values. This function flattens nine of the fields
// into one line joined by bars, so a single comparison covers them and a failure prints them
// together. PlacesByTotal, PrizePlaces and TieBreak are not in that line, which is why they have
// tests of their own. The tests share the one path, so no row may leave its file to the next.
QString Text(const ViewerSettings& s) {
    return QStringList{QString::number(s.ComAmount),
                       s.NameTournament,
                       s.Complementary,
                       s.Link,
                       QString::number(s.FormColor),
                       QString::number(s.AmountQ),
                       QString::number(s.SortedOnPoints),
                       QString::number(s.VisualSorted),
                       QString::number(s.NumFirstQ)}
        .join(u'|');
}

} // namespace

// Qt Test finds the private slots by name and runs each x_data before x, so the two names must
// stay paired and the column names and types must match the QFETCH lines.
class TestViewerSettings : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row, not once per test function, so a row without a file starts that
    // way even when an earlier run was cut short and left one behind.
    void init() { QFile::remove(ViewerSettings::Path()); }
    void cleanup() { QFile::remove(ViewerSettings::Path()); }

    void read_data();
    void read();
    void write_data();
    void write();
    void asStored_data();
    void asStored();
    void placesByTotal_data();
    void placesByTotal();
    void prizes_data();
    void prizes();
};

void TestViewerSettings::read_data() {
    // A null array is told apart from an empty one by isNull() in read(), so QByteArray() means
    // that no file is made.
    QTest::addColumn<QByteArray>("file"); // null: no file
    QTest::addColumn<QString>("values");
    const QString defaults = QStringLiteral("40|ERROR|ERROR|ERROR|15780518|20|1|1|1");
    QTest::newRow("no file") << QByteArray() << defaults;
    QTest::newRow("another section") << Cp1251Lines({"[Other]", "AmountQ=12"}) << defaults;
    QTest::newRow("one key") << Cp1251Lines({"[Main]", "AmountQ=12"})
                             << QStringLiteral("40|ERROR|ERROR|ERROR|15780518|12|1|1|1");
    // Key and section names match in any case, and blanks and the quotes around a value are
    // dropped. An empty value counts as present, so Complementary gives an empty text and not
    // ERROR. 0xFF is read as 255, a flag of 5 becomes 1, and -3 is kept.
    QTest::newRow("every key, names in any case")
        << Cp1251Lines({"[MAIN]", "comamount=7", "NAMETOURNAMENT= \"Кубок\" ",
                        "complementary=", "Link=x", "FormColor=0xFF", "AmountQ=12",
                        "SortedOnPoints=0", "VisualSorted=5", "NumFirstQ=-3"})
        << QStringLiteral("7|Кубок||x|255|12|0|1|-3");
    // A value that is not a number falls back to the default of its key: VisualSorted=false
    // therefore still gives 1, not 0.
    QTest::newRow("words are no numbers")
        << Cp1251Lines({"[Main]", "SortedOnPoints=true", "VisualSorted=false", "ComAmount=many"})
        << defaults;
    // Reading does not clamp: 300 and 0 come back unchanged, so a caller can't take a range for
    // granted.
    QTest::newRow("counts as they stand")
        << Cp1251Lines({"[Main]", "ComAmount=300", "AmountQ=0"})
        << QStringLiteral("300|ERROR|ERROR|ERROR|15780518|0|1|1|1");
    QTest::newRow("the first of two keys")
        << Cp1251Lines({"[Main]", "Link=first", "Link=second"})
        << QStringLiteral("40|ERROR|ERROR|first|15780518|20|1|1|1");
}

void TestViewerSettings::read() {
    QFETCH(QByteArray, file);
    QFETCH(QString, values);
    if (!file.isNull())
        TextFile::Replace(ViewerSettings::Path(), file);
    QCOMPARE(Text(ViewerSettings::Read()), values);
    // The defaults are held by a fresh object too, not only by Read() when the file is absent.
    QCOMPARE(Text(ViewerSettings()), QStringLiteral("40|ERROR|ERROR|ERROR|15780518|20|1|1|1"));
}

void TestViewerSettings::write_data() {
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<QByteArray>("after");
    // The order here is the order in which a fresh file lists the keys, and the comparison is byte
    // for byte, so reordering the writes would fail this row.
    const QStringList keys{
        "ComAmount=12",   "NameTournament=Кубок", "Complementary=Тур 2", "Link=",
        "FormColor=1001", "AmountQ=24",           "SortedOnPoints=0",    "VisualSorted=1",
        "NumFirstQ=45"};
    QTest::newRow("a fresh file") << QByteArray() << Cp1251Lines(QStringList{"[Main]"} + keys);
    // Keys present keep their places and other lines stay; missing keys go to the section's end.
    QTest::newRow("a file kept around its keys")
        << Cp1251Lines({"; notes", "[Other]", "AmountQ=3", "[main]", "amountq=10", "Extra=1",
                        "Link=old", "[Last]", "X=1"})
        << Cp1251Lines({"; notes", "[Other]", "AmountQ=3", "[main]", "amountq=24", "Extra=1",
                        "Link=", "ComAmount=12", "NameTournament=Кубок", "Complementary=Тур 2",
                        "FormColor=1001", "SortedOnPoints=0", "VisualSorted=1", "NumFirstQ=45",
                        "[Last]", "X=1"});
}

void TestViewerSettings::write() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    if (!before.isNull())
        TextFile::Replace(ViewerSettings::Path(), before);
    ViewerSettings s;
    s.ComAmount = 12;
    s.NameTournament = QStringLiteral("Кубок");
    s.Complementary = QStringLiteral("Тур 2");
    // A null text is written as "Link=" and must read back as empty, not as the default ERROR.
    s.Link = QString();
    s.FormColor = 1001;
    s.AmountQ = 24;
    s.SortedOnPoints = false;
    s.VisualSorted = true;
    s.NumFirstQ = 45;
    s.Write();
    QCOMPARE(TextFile::ReadAll(ViewerSettings::Path()), after);
    QCOMPARE(Text(ViewerSettings::Read()), Text(s));
}

// Saved settings take effect without the file being read again, so the values in force must be
// what reading it back would give.
void TestViewerSettings::asStored_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("Кубок города");
    QTest::newRow("blanks around") << QStringLiteral("  Кубок \t");
    QTest::newRow("quoted") << QStringLiteral("\"Кубок\"");
    QTest::newRow("one quote") << QStringLiteral("'Кубок");
    // Entries are single lines, so a break inside a value can't come back from the file as it was
    // typed.
    QTest::newRow("line breaks") << QStringLiteral("Кубок\r\nгорода\n");
    QTest::newRow("outside the code page") << QStringLiteral("Кубок ✓ 中");
    QTest::newRow("too long") << QString(3000, u'ж');
    QTest::newRow("empty") << QString();
}

// No expected text is spelled out: AsStored() only has to agree with what Read() returns after
// Write(), whatever the file does to the value. The blank added after one field and before another
// tries both ends in each row.
void TestViewerSettings::asStored() {
    QFETCH(QString, text);
    ViewerSettings s;
    s.NameTournament = text;
    s.Complementary = text + u' ';
    s.Link = u' ' + text;
    s.Write();
    QCOMPARE(Text(s.AsStored()), Text(ViewerSettings::Read()));
}

void TestViewerSettings::placesByTotal_data() {
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QByteArray>("after");
    const QStringList nine{"ComAmount=40",     "NameTournament=ERROR", "Complementary=ERROR",
                           "Link=ERROR",       "FormColor=15780518",   "AmountQ=20",
                           "SortedOnPoints=1", "VisualSorted=1",       "NumFirstQ=1"};
    const QStringList main{"[Main]"};
    QTest::newRow("no file, saved off: the nine keys alone")
        << QByteArray() << false << false << Cp1251Lines(main + nine);
    QTest::newRow("no file, saved on: after the nine")
        << QByteArray() << false << true
        << Cp1251Lines(main + nine + QStringList{"PlacesByTotal=1"});
    // Both keys present are rewritten where they stand, PlacesByTotal from 1 to 0 and VisualSorted
    // from 0 to its default 1. The other eight follow: mid(0, 7) takes ComAmount to
    // SortedOnPoints, then NumFirstQ.
    QTest::newRow("on in the file, saved off: 0 where it stands")
        << Cp1251Lines({"[Main]", "PlacesByTotal=1", "VisualSorted=0"}) << true << false
        << Cp1251Lines(main + QStringList{"PlacesByTotal=0", "VisualSorted=1"} + nine.mid(0, 7) +
                       QStringList{"NumFirstQ=1"});
    // The key's lower-case spelling stays, but the 5 is written back as 1.
    QTest::newRow("any number but 0 is on")
        << Cp1251Lines({"[Main]", "placesbytotal=5"}) << true << true
        << Cp1251Lines(main + QStringList{"placesbytotal=1"} + nine);
    QTest::newRow("a word is no number: off")
        << Cp1251Lines({"[Main]", "PlacesByTotal=yes"}) << false << false
        << Cp1251Lines(main + QStringList{"PlacesByTotal=0"} + nine);
}

// The places rule beside the nine keys: read like them, written only where it is on or the file
// has it, so that a file saved with it off lists the nine keys as it always did.
void TestViewerSettings::placesByTotal() {
    QFETCH(QByteArray, before);
    QFETCH(bool, read);
    QFETCH(bool, written);
    QFETCH(QByteArray, after);
    if (!before.isNull())
        TextFile::Replace(ViewerSettings::Path(), before);
    QVERIFY(!ViewerSettings().PlacesByTotal);
    ViewerSettings s = ViewerSettings::Read();
    QCOMPARE(s.PlacesByTotal, read);
    // Starting again from the defaults keeps values read from the file out of the write, so the
    // expected bytes depend only on the flag and the keys already there.
    s = ViewerSettings();
    s.PlacesByTotal = written;
    s.Write();
    QCOMPARE(TextFile::ReadAll(ViewerSettings::Path()), after);
    QCOMPARE(ViewerSettings::Read().PlacesByTotal, written);
}

void TestViewerSettings::prizes_data() {
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<int>("readPrizes");
    QTest::addColumn<bool>("readByKeys");
    QTest::addColumn<int>("prizes");
    QTest::addColumn<QString>("tieBreak");
    QTest::addColumn<QStringList>("after"); // the lines after the nine
    QTest::newRow("defaults: not written")
        << QByteArray() << 3 << true << 3 << QStringLiteral("keys") << QStringList{};
    QTest::newRow("set: written after the nine")
        << QByteArray() << 3 << true << 0 << QStringLiteral("none")
        << QStringList{"PrizePlaces=0", "TieBreak=none"};
    // NONE in capitals still reads as the rule that shares a total, hence false. Going back to 3
    // and keys must then overwrite both lines, not remove them.
    QTest::newRow("present: kept in the file at the defaults")
        << Cp1251Lines({"[Main]", "PrizePlaces=5", "TieBreak=NONE"}) << 5 << false << 3
        << QStringLiteral("keys") << QStringList{};
    // Only "none" shares a total; anything else breaks it by the keys.
    QTest::newRow("an unknown rule reads as keys")
        << Cp1251Lines({"[Main]", "TieBreak=coin"}) << 3 << true << 3 << QStringLiteral("keys")
        << QStringList{};
}

// The prize places and the tie rule: read like the nine, written where they are not at their
// defaults or the file has them.
void TestViewerSettings::prizes() {
    QFETCH(QByteArray, before);
    QFETCH(int, readPrizes);
    QFETCH(bool, readByKeys);
    QFETCH(int, prizes);
    QFETCH(QString, tieBreak);
    QFETCH(QStringList, after);
    if (!before.isNull())
        TextFile::Replace(ViewerSettings::Path(), before);
    ViewerSettings s = ViewerSettings::Read();
    QCOMPARE(s.PrizePlaces, readPrizes);
    QCOMPARE(s.TieBreakByKeys(), readByKeys);
    s = ViewerSettings();
    s.PrizePlaces = prizes;
    s.TieBreak = tieBreak;
    s.Write();
    // Latin-1 is enough here because the section name, the keys and the values written in these
    // rows are all ASCII.
    const QString text = QString::fromLatin1(TextFile::ReadAll(ViewerSettings::Path()));
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // NumFirstQ closes the nine in a fresh file, so what follows it is what was added. A missing
    // line gives -1 and fails the check below.
    const auto nine = lines.indexOf(QStringLiteral("NumFirstQ=1"));
    QVERIFY(nine > 0);
    QStringList written = lines.mid(nine + 1);
    if (!before.isNull()) // the file's own keys stand where they were
        written = lines.filter(QRegularExpression(QStringLiteral("^(PrizePlaces|TieBreak)=")));
    // With a file of its own, a row checks the number of lines, not the list in the last column.
    // TieBreak=coin alone has one equals sign, so a PrizePlaces=3 added at its default would make
    // two and fail.
    if (before.isNull())
        QCOMPARE(written, after);
    else
        QCOMPARE(written.size(), before.count('=')); // rewritten in place, none added
    QCOMPARE(ViewerSettings::Read().PrizePlaces, prizes);
    QCOMPARE(ViewerSettings::Read().TieBreakByKeys(), tieBreak == u"keys");
}

// The guiless main creates a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestViewerSettings)
#include "test_viewersettings.moc"
