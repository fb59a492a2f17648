// Tournament file to text: exact bytes, counts and defaults, output failures, same-file refusal.
#include "Exception.h"
#include "TextFile.h"
#include "TextThroughIni.h"
#include "TourFixture.h"
#include "TourFormat.h"
#include "TourToText.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// A negative count is not allowed here: callers pass the number of team lines left after a count
// wraps, such as 44 for 300.
QByteArray repeatLines(const QByteArray& line, int count) {
    return CrLfLines(QList<QByteArray>(count, line));
}

// The three lines that tournament() produces at the top of the text. The expected value of a row
// starts with it unless the row writes its own [Tournament] section.
const QByteArray Header = CrLfLines({"Cup", "Tour", "Link"});

// The lines in `rest` continue the [Tournament] section until one of them opens another, so
// ComAmount and QAmount have to come before "[Commands]". For the same reason a row can append a
// block such as `alpha`, which begins with its own section line.
QByteArray tournament(const QList<QByteArray>& rest) {
    return CrLfLines({"[Tournament]", "Name=Cup", "Complementary=Tour", "Link=Link"}) +
           CrLfLines(rest);
}

} // namespace

// Converts tournament files to text and compares the result byte for byte. QtTest runs each
// private slot as a test and feeds it the rows of the slot with the same name plus "_data". Tests
// of the text itself go through convert() or call TourText on bytes in memory. Tests of refusals
// and failures call ConvertTourFile directly, then check the exception and that the files on disk
// are as they were.
class TestTourToText : public QObject {
    Q_OBJECT
private slots:
    void example_data();
    void example();
    void countsAndDefaults_data();
    void countsAndDefaults();
    void convertsLikeTheIniService();
    void ownSectionLeavesTheTextAlone();
    void refusedTournamentFile_data();
    void refusedTournamentFile();
    void replacesEarlierOutput();
    void outputFailures_data();
    void outputFailures();
    void sameFileRefused_data();
    void sameFileRefused();

private:
    QByteArray convert(const QByteArray& tour, char separator);
    // Holds in.tour and out.txt for convert() and replacesEarlierOutput(), which overwrite them
    // each time. Tests that count folder entries or change permissions make a folder of their own,
    // so leftovers here cannot disturb them.
    QTemporaryDir dir_;
};

// Runs the whole path through the disk: write the input, convert, read the output back. An
// exception from the conversion is not caught here and ends the calling test.
QByteArray TestTourToText::convert(const QByteArray& tour, char separator) {
    const QString in = dir_.filePath(QStringLiteral("in.tour"));
    const QString out = dir_.filePath(QStringLiteral("out.txt"));
    TextFile::Replace(in, tour);
    // The folder is shared by all rows, so without this a conversion that wrote nothing could pass
    // on the text of the row before.
    QFile::remove(out);
    ConvertTourFile(in, out, separator);
    return TextFile::ReadAll(out);
}

// One input with both separators; the expected texts come from the fixture.
void TestTourToText::example_data() {
    QTest::addColumn<char>("separator");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("tab") << '\t' << AutumnCupTab;
    QTest::newRow("space") << ' ' << AutumnCupSpace;
}

void TestTourToText::example() {
    QFETCH(char, separator);
    QFETCH(QByteArray, expected);
    QCOMPARE(convert(AutumnCup, separator), expected);
}

// Each row pairs the bytes of a tournament file with its whole text, separated by tabs. A team
// line is the name, one field per question, then Amount, AllAmount and Rating. The rows fix how
// counts wrap and what stands in for a missing value: ERROR for a name or header line, 0 for a
// mark or total.
void TestTourToText::countsAndDefaults_data() {
    QTest::addColumn<QByteArray>("tour");
    QTest::addColumn<QByteArray>("expected");

    // One team with three marks and three different totals, 3, 9 and 4. A wrong question count
    // therefore shows as marks cut off or added before a tail that stays recognisable.
    const QByteArray alpha = CrLfLines({"[Commands]", "1=Alpha", "[Alpha]", "1=1", "2=1", "3=1",
                                        "Amount=3", "AllAmount=9", "Rating=4"});
    QTest::newRow("no counts") << tournament({}) << Header;
    // A count that is not a number acts like a missing one: no team lines.
    QTest::newRow("team count text") << tournament({"ComAmount=two", "QAmount=1"}) << Header;
    QTest::newRow("team count empty") << tournament({"ComAmount=", "QAmount=1"}) << Header;
    // Counts keep only their low eight bits. 256 becomes 0, so Alpha is left out although its name
    // and section are present.
    QTest::newRow("team count 256") << tournament({"ComAmount=256", "QAmount=3"}) + alpha << Header;
    // 300 - 256 = 44 teams. There is no [Commands] section and no QAmount, so each line is the
    // ERROR name followed directly by three zero totals.
    QTest::newRow("team count 300")
        << tournament({"ComAmount=300"}) << Header + repeatLines("ERROR\t0\t0\t0", 44);
    // -1 wraps to 255, the largest count that eight bits can hold.
    QTest::newRow("team count -1")
        << tournament({"ComAmount=-1"}) << Header + repeatLines("ERROR\t0\t0\t0", 255);
    // Both hexadecimal spellings are read, 0x1 as one team and $3 as three questions.
    QTest::newRow("team count hex") << tournament({"ComAmount=0x1", "QAmount=$3"}) + alpha
                                    << Header + "Alpha\t1\t1\t1\t3\t9\t4\r\n";
    // With no questions the totals follow the name at once, with no empty field between them.
    QTest::newRow("question count 0")
        << tournament({"ComAmount=1", "QAmount=0"}) + alpha << Header + "Alpha\t3\t9\t4\r\n";
    // 258 wraps to 2, so the third mark of Alpha is not printed.
    QTest::newRow("question count 258") << tournament({"ComAmount=1", "QAmount=258"}) + alpha
                                        << Header + "Alpha\t1\t1\t3\t9\t4\r\n";
    // -1 wraps to 255 questions. Alpha supplies three marks and the other 252 default to 0. The
    // expression starts with 504 tabs and turns each pair into a tab and a zero, which gives 252
    // fields.
    QTest::newRow("question count -1")
        << tournament({"ComAmount=1", "QAmount=-1"}) + alpha
        << Header + "Alpha\t1\t1\t1" + QByteArray(252 * 2, '\t').replace("\t\t", "\t0") +
               "\t3\t9\t4\r\n";
    // The second team has no name, so ERROR is printed and also used as the section to look in. As
    // that section does not exist, its two marks and three totals are five zeros.
    QTest::newRow("more teams than names, no ERROR section")
        << tournament({"ComAmount=2", "QAmount=2"}) + alpha
        << Header + CrLfLines({"Alpha\t1\t1\t3\t9\t4", "ERROR\t0\t0\t0\t0\t0"});
    // The fallback name really is looked up as a section. Key 1 is absent and gives 0, while key 2
    // and the totals come from [ERROR].
    QTest::newRow("missing name read from an ERROR section")
        << tournament({"ComAmount=1", "QAmount=2"}) +
               CrLfLines({"[ERROR]", "2=1", "Amount=1", "AllAmount=2", "Rating=8"})
        << Header + "ERROR\t0\t1\t1\t2\t8\r\n";
    // Keys of a long section given backwards, then again: each is found, the first one counts.
    QList<QByteArray> backwards{"ComAmount=1", "QAmount=40", "[Commands]", "1=A", "[A]"};
    // The expected line grows in question order while the file lists the keys from 40 down to 1.
    // The loop after that adds the repeats, whose value "again" must not appear in the text.
    QByteArray line = "A";
    for (int q = 40; q >= 1; --q)
        backwards << QByteArray::number(q) + "=v" + QByteArray::number(q);
    for (int q = 1; q <= 40; ++q) {
        backwards << QByteArray::number(q) + "=again";
        line += "\tv" + QByteArray::number(q);
    }
    // The section has no Amount, AllAmount or Rating, hence the three zeros at the end.
    QTest::newRow("long section backwards and repeated")
        << tournament(backwards) << Header + line + "\t0\t0\t0\r\n";
    // Section names match without regard to case, so both teams read [Alpha], yet each name is
    // printed as it was written.
    QTest::newRow("two teams of one name")
        << tournament({"ComAmount=2", "QAmount=2", "[Commands]", "1=Alpha", "2=alpha", "[Alpha]",
                       "1=1", "2=1", "Amount=3", "AllAmount=9", "Rating=4"})
        << Header + CrLfLines({"Alpha\t1\t1\t3\t9\t4", "alpha\t1\t1\t3\t9\t4"});
    // A key with an empty value is not a missing key: the field stays empty instead of becoming
    // ERROR or 0. Here the first mark, Amount and Rating are empty, and so is the first header
    // line.
    QTest::newRow("empty values") << CrLfLines({"[Tournament]", "Name=", "Complementary=Tour",
                                                "Link=Link", "ComAmount=1", "QAmount=2",
                                                "[Commands]", "1=A", "[A]", "1=", "2=1",
                                                "Amount=", "AllAmount=1", "Rating="})
                                  << CrLfLines({"", "Tour", "Link", "A\t\t1\t\t1\t"});
    QTest::newRow("missing header values")
        << CrLfLines({"[Tournament]", "Link=L"}) << CrLfLines({"ERROR", "ERROR", "L"});
    // Blanks around keys and values go, then one pair of matching quotes, single or double.
    // Section and key names match in any letter case.
    QTest::newRow("blanks, quotes and letter case")
        << CrLfLines({"[tournament]", "  name =  \"Cup\"  ", "COMPLEMENTARY='Tour'", "Link= Link ",
                      "comamount=1", "qamount=1", "[COMMANDS]", "1= Alpha ", "[ALPHA]", "1='x'",
                      "amount=1", "ALLAMOUNT=2", "rating=3"})
        << Header + "Alpha\tx\t1\t2\t3\r\n";
    // Values are not escaped. The tab inside the mark passes through, so this line has six fields
    // where one question would normally give five.
    QTest::newRow("separator and spaces inside values")
        << tournament({"ComAmount=1", "QAmount=1", "[Commands]", "1=Team One", "[Team One]",
                       "1=a\tb", "Amount=1", "AllAmount=1", "Rating=1"})
        << Header + "Team One\ta\tb\t1\t1\t1\r\n";
    // Section names also match across case for Cyrillic letters in Windows-1251: the team name and
    // its section differ only in that. Byte 0x98 has no character in that code page and still has
    // to survive. The digit 1 is written as \x31 because a plain 1 after \xB9 would be read as
    // part of the same hex escape.
    QTest::newRow("Windows-1251 bytes kept")
        << CrLfLines({"[Tournament]", "Name=\xCA\xF3\xE1\xEE\xEA \xB9\x31",
                      "Complementary=\x98\x80\xFF", "Link=\xE0", "ComAmount=1", "QAmount=1",
                      "[Commands]", "1=\xC0\xEB\xFC\xF4\xE0", "[\xE0\xCB\xDC\xD4\xC0]", "1=\xB8",
                      "Amount=1", "AllAmount=2", "Rating=3"})
        << CrLfLines({"\xCA\xF3\xE1\xEE\xEA \xB9\x31", "\x98\x80\xFF", "\xE0",
                      "\xC0\xEB\xFC\xF4\xE0\t\xB8\t1\t2\t3"});
}

void TestTourToText::countsAndDefaults() {
    QFETCH(QByteArray, tour);
    QFETCH(QByteArray, expected);
    QCOMPARE(convert(tour, '\t'), expected);
}

// Random files from lines that touch every corner of the reading rule: letter case (Cyrillic
// too), blanks, quotes, repeated sections and keys, keys out of order, all three line ends.
// Half of them start as a readable tournament, so that the random lines reach team sections.
void TestTourToText::convertsLikeTheIniService() {
    // Besides ordinary lines there are broken section headers, comments, keys without a value,
    // lines without a key, and numbers spelled 01 or +1, which must not be mixed up with key 1
    // unless the reference does so. The literal with \xa0 is split in two because the A after it
    // is itself a hex digit.
    const QList<QByteArray> lines{"[Tournament]",
                                  "[TOURNAMENT]",
                                  "[Commands]",
                                  " [ commands ]x",
                                  "[\xc0\xeb\xfc\xf4\xe0]",
                                  "[\xe0\xcb\xdc\xd4\xc0]",
                                  "[\xb8]",
                                  "[\xa8",
                                  "[A]b]",
                                  "[",
                                  "[ERROR]",
                                  "[\xa0"
                                  "A]",
                                  "Name=Cup",
                                  "name = ' a ' ",
                                  "Complementary=\"",
                                  "Link=a=b",
                                  "LINK=",
                                  "ComAmount=2",
                                  "comamount=258",
                                  "ComAmount=-1",
                                  "QAmount=3",
                                  "QAmount=0x2",
                                  "qamount=$4",
                                  "QAmount=x",
                                  "1=\xc0\xeb\xfc\xf4\xe0",
                                  "2=\xa8",
                                  "1= ERROR ",
                                  "2=\"A]b\"",
                                  "3=",
                                  "1=1",
                                  "2=0",
                                  "3=1",
                                  "4=1",
                                  "1= ",
                                  "2=\t",
                                  "1=\"1\"",
                                  "2='0'",
                                  "01=1",
                                  "+1=1",
                                  "255=1",
                                  "3 =1",
                                  "Amount=2",
                                  "AMOUNT=3",
                                  "allamount='5'",
                                  "Rating=\" 7 \"",
                                  "Rating",
                                  ";1=1",
                                  "=1",
                                  " ; Amount=9",
                                  "junk",
                                  "",
                                  "\t"};
    const QList<QByteArray> ends{"\r\n", "\n", "\r"};
    const QList<QByteArray> marks{"1", "0", " ", "x", "\"", "", "\xb8"};
    // It ends inside the first team's section, whose name is in the other letter case, so the
    // random lines that follow land there until one opens a new section. The third of the three
    // teams has no name here.
    const QList<QByteArray> start{
        "[Tournament]",           "Name=Cup", "ComAmount=3",           "QAmount=3", "[Commands]",
        "1=\xc0\xeb\xfc\xf4\xe0", "2=B",      "[\xe0\xcb\xdc\xd4\xc0]"};
    // A fixed seed repeats the same sequence on each run, so a failing file turns up again.
    QRandomGenerator g(1251);
    // The upper limit of bounded() is excluded, so the index stays inside the list. The list must
    // not be empty.
    auto pick = [&g](const QList<QByteArray>& from) {
        return from[g.bounded(static_cast<int>(from.size()))];
    };
    for (int file = 0; file < 3000; ++file) {
        QByteArray bytes;
        if (file % 2 == 0)
            for (const QByteArray& line : start)
                bytes += line + pick(ends);
        // From 1 to 59 lines, as the upper limit is excluded.
        const int n = static_cast<int>(g.bounded(1, 60));
        // About one round in six also adds a run of 1 to 12 numbered marks. A run starts at 1, 2
        // or 3, so its keys go no higher than 14, and those above the question count must be
        // ignored.
        for (int i = 0; i < n; ++i) {
            bytes += pick(lines) + pick(ends);
            // Now and then marks as the viewer writes them, numbered on from a random key, with
            // now and then another line among them.
            if (g.bounded(6) == 0)
                for (int q = int(g.bounded(1, 4)), last = q + int(g.bounded(12)); q <= last; ++q)
                    bytes += QByteArray::number(q) + '=' + pick(marks) +
                             (g.bounded(10) == 0 ? pick(ends) : QByteArray("\r\n")) +
                             (g.bounded(10) == 0 ? pick(lines) + pick(ends) : "");
        }
        // The separator depends on the remainder by 3 and the prepared start on the remainder by
        // 2, so both separators meet both kinds of file: 0 is prepared with spaces, 3 is
        // unprepared with spaces.
        const char separator = file % 3 == 0 ? ' ' : '\t';
        // The slower route through the ini service is the reference; TourText has to give the same
        // bytes, odd inputs included.
        const QByteArray want = TextThroughIni(bytes, separator);
        const QByteArray got = TourText(bytes, separator);
        // This has to come before the comparison, which leaves the test on a mismatch. Percent
        // encoding makes control and non-ASCII bytes visible, while the characters listed stay
        // readable.
        if (got != want)
            qWarning().noquote() << "file:\n" << bytes.toPercentEncoding(" =[]\r\n");
        QCOMPARE(got, want);
    }
}

// In the messages %1 stands for the full input path, filled in by the test because the temporary
// folder differs on each run.
void TestTourToText::refusedTournamentFile_data() {
    QTest::addColumn<QString>("input"); // in a folder holding "dir/" and "huge.tour"
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "nowhere.tour"
                             << "Файл турнира «%1» не найден";
    QTest::newRow("in a missing folder") << "nowhere/t.tour"
                                         << "Файл турнира «%1» не найден";
    QTest::newRow("a folder") << "dir"
                              << "«%1» не прочитан: это не файл";
    // The size is one byte over the limit of 16777216, so this row checks the exact boundary from
    // above.
    QTest::newRow("larger than any tournament file")
        << "huge.tour"
        << "Файл «%1» не прочитан: его размер 16777217 байт, а такие файлы не бывают больше "
           "16777216 байт";
}

// A mistyped or impossible input writes nothing: an earlier output stays as it was.
void TestTourToText::refusedTournamentFile() {
    QFETCH(QString, input);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dir")));
    {
        // resize() sets the length without the test having to write 16 MiB. The inner block closes
        // the file before the conversion opens it.
        QFile huge(dir.filePath(QStringLiteral("huge.tour")));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(TourFormat::MaxFileBytes + 1));
    }
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    TextFile::Replace(out, AutumnCupTab);
    const QString in = dir.filePath(input);
    try {
        ConvertTourFile(in, out, '\t');
        QFAIL("no error raised");
    } catch (const EFileRefused& e) {
        // The message shows the path with the platform's own separators, so the expected path is
        // converted in the same way.
        QCOMPARE(e.message(), message.arg(QDir::toNativeSeparators(in)));
    }
    QCOMPARE(TextFile::ReadAll(out), AutumnCupTab);
    // The full listing, hidden entries included, shows that no temporary file was left and no new
    // one was made.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"dir", "huge.tour", "out.txt"}));
}

// Does not use convert(), which removes the output first. Here the old file must still be there:
// if any of its 10000 bytes remained behind the new text, the comparison would fail.
void TestTourToText::replacesEarlierOutput() {
    const QString out = dir_.filePath(QStringLiteral("out.txt"));
    TextFile::Replace(out, QByteArray(10000, 'x'));
    const QString in = dir_.filePath(QStringLiteral("in.tour"));
    TextFile::Replace(in, AutumnCup);
    ConvertTourFile(in, out, ' ');
    QCOMPARE(TextFile::ReadAll(out), AutumnCupSpace);
}

// Each row gives the code and message of the EInOutError expected for one bad output path. The
// test recognises the "read-only folder" row by its name, so renaming it means changing the test
// as well.
void TestTourToText::outputFailures_data() {
    QTest::addColumn<QString>("output"); // relative to a folder holding "in.tour" and "dir/"
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing folder") << "nowhere/out.txt" << 3 << "Invalid filename";
    QTest::newRow("empty name") << "" << 3 << "Invalid filename";
    QTest::newRow("a folder") << "dir" << 5 << "File access denied";
    QTest::newRow("read-only folder") << "dir/out.txt" << 5 << "File access denied";
    // On Linux this device can be opened, but writes to it fail for lack of space.
    QTest::newRow("disk full") << "/dev/full" << 101 << "Disk full";
}

void TestTourToText::outputFailures() {
    QFETCH(QString, output);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.tour"));
    TextFile::Replace(in, AutumnCup);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("dir")));
    // The empty name and the absolute device path go in unchanged. Joined to the folder they would
    // name something else and the row would test another failure.
    const QString out = output.isEmpty() || output.startsWith(u'/') ? output : dir.filePath(output);
    const QByteArray earlier = "earlier output\r\n";
#ifdef Q_OS_WIN
    if (output.startsWith(u'/') || QTest::currentDataTag() == QByteArrayLiteral("read-only folder"))
        QSKIP("needs /dev/full or folder modes (POSIX); Windows has test_textfilewin");
#else
    if (QTest::currentDataTag() == QByteArrayLiteral("read-only folder")) {
        // The superuser may write to a folder without write permission, so the expected failure
        // would not happen.
        if (::geteuid() == 0)
            QSKIP("permissions do not bind the superuser");
        // The earlier output has to be written before the folder loses its write permission.
        TextFile::Replace(out, earlier);
        // Read and execute remain, so the file inside can still be reached while entries can be
        // neither created nor replaced.
        QFile::setPermissions(dir.filePath(QStringLiteral("dir")),
                              QFile::ReadOwner | QFile::ExeOwner);
    }
#endif
    try {
        ConvertTourFile(in, out, '\t');
        QFAIL("no error raised");
    } catch (const EInOutError& e) {
        QCOMPARE(e.code(), code);
        QCOMPARE(e.message(), message);
    }
    // Write permission comes back so that the temporary folder can be deleted with its contents.
    QFile::setPermissions(dir.filePath(QStringLiteral("dir")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (QTest::currentDataTag() == QByteArrayLiteral("read-only folder"))
        QCOMPARE(TextFile::ReadAll(out), earlier);
    // No temporary file may stay behind: the folder is empty, except in the row that put an
    // earlier output there.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("dir")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QTest::currentDataTag() == QByteArrayLiteral("read-only folder")
                 ? QStringList{QStringLiteral("out.txt")}
                 : QStringList{});
    QCOMPARE(TextFile::ReadAll(in), AutumnCup);
}

void TestTourToText::sameFileRefused_data() {
    // Inside a folder holding "sub/cup.tour", a link "link.tour" to it, a link "subLink" to
    // "sub" and a hard link "hard.tour".
    QTest::addColumn<QString>("output");
    // The rows go from plain spellings of one path to links. A hard link is the hardest case,
    // since its path resolves to itself and only the identity of the file on disk gives it away.
    QTest::newRow("same name") << "sub/cup.tour";
    QTest::newRow("dot and dot-dot") << "./sub/../sub/./cup.tour";
    QTest::newRow("double slash") << "sub//cup.tour";
    QTest::newRow("link to the file") << "link.tour";
    QTest::newRow("through a linked folder") << "subLink/cup.tour";
    QTest::newRow("hard link") << "hard.tour";
}

void TestTourToText::sameFileRefused() {
    QFETCH(QString, output);
#ifdef Q_OS_WIN
    QSKIP("needs POSIX symbolic and hard links");
#else
    QTemporaryDir dir;
    QDir d(dir.path());
    QVERIFY(d.mkdir(QStringLiteral("sub")));
    const QString tour = dir.filePath(QStringLiteral("sub/cup.tour"));
    TextFile::Replace(tour, AutumnCup);
    QVERIFY(QFile::link(tour, dir.filePath(QStringLiteral("link.tour"))));
    QVERIFY(
        QFile::link(dir.filePath(QStringLiteral("sub")), dir.filePath(QStringLiteral("subLink"))));
    // Qt has no call for hard links, so this uses the POSIX one, with the names in the file
    // system's encoding.
    QVERIFY(::link(QFile::encodeName(tour).constData(),
                   QFile::encodeName(dir.filePath(QStringLiteral("hard.tour"))).constData()) == 0);
    // Taken after all the links exist, so a link replaced by a file or an extra entry shows up
    // later.
    const QStringList before = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    QVERIFY_THROWS_EXCEPTION(ESameFile, ConvertTourFile(tour, dir.filePath(output), '\t'));
    // Had the output been opened before the check, the tournament itself would be truncated by
    // now.
    QCOMPARE(TextFile::ReadAll(tour), AutumnCup);
    QCOMPARE(d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("cup.tour")});
    // The refusal is for one file only: a new name beside it converts.
    const QString other = dir.filePath(QStringLiteral("sub/cup.txt"));
    // The input is given under the same alias that was just refused as output, which shows that
    // the alias itself can be read.
    ConvertTourFile(dir.filePath(output), other, '\t');
    QCOMPARE(TextFile::ReadAll(other), AutumnCupTab);
#endif
}

// The viewer's own section (the jury's marks, among others) changes nothing in the text.
void TestTourToText::ownSectionLeavesTheTextAlone() {
    TourData tour;
    tour.Name = QStringLiteral("Кубок");
    tour.TeamCount = 2;
    tour.QuestionCount = 3;
    tour.Teams.push_back({QStringLiteral("Сова"), "1", "2", "2", "3", {true, true, false}});
    tour.Teams.push_back({QStringLiteral("Ёж"), "2", "1", "1", "1", {true, false, false}});
    // Written before Extras is filled, so the two files differ only in what Extras adds.
    const QByteArray plain = TourFormat::Write(tour);
    tour.Extras = {{"Removed", QStringLiteral("[2]")},
                   {"Dispute.1", QStringLiteral("{\"q\":3,\"row\":2,\"text\":\"Пушкин\"}")}};
    const QByteArray marked = TourFormat::Write(tour);
    // Without a difference in the bytes the comparison below would prove nothing.
    QVERIFY(marked != plain);
    for (const char separator : {'\t', ' '})
        QCOMPARE(TourText(marked, separator), TourText(plain, separator));
}

// No window system is needed. The moc include after this line is required because the Q_OBJECT
// class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestTourToText)
#include "test_tourtotext.moc"
