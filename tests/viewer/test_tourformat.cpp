// The tournament file without a window: the reading rule against the INI service, the bytes
// written, refused team names, carried totals, and inputs of any shape.
#include "CodePage.h"
#include "IniFile.h"
#include "TourFormat.h"

#include "TextFile.h"
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives the bytes of a text as a tournament file holds them, so that expected files can be written
// below as plain strings and still be compared byte by byte.
QByteArray cp(const QString& s) {
    return CodePage::Encode(s);
}

// Everything a read gives, as lines, so a difference shows where it is.
QStringList describe(TourFormat::ReadStatus status, const TourData& t) {
    // The status leads the list, and how much follows depends on it. After a bad version nothing
    // else is compared, so Read may leave any headings and counts in the data without failing a
    // test.
    QStringList out{QString::number(int(status))};
    if (status == TourFormat::ReadStatus::BadVersion)
        return out;
    // Headings and both counts are compared for a refused question count as well, because the
    // oracle has read them by the time it refuses.
    out << t.Name << t.Complementary << t.Link << QString::number(t.TeamCount)
        << QString::number(t.QuestionCount);
    if (status != TourFormat::ReadStatus::Read)
        return out;
    // Extras are not listed here, so two reads that differ just in the program's own keys describe
    // alike. The tests of those keys compare Extras separately.
    for (const TourTeam& team : t.Teams) {
        // One character for a question, so a shifted or lost mark shows by its place: true, false,
        // true gives "X.X".
        QString marks;
        for (std::size_t q = 0; q < team.Marks.size(); ++q)
            marks += team.Marks[q] ? u'X' : u'.';
        out << team.Name + u'|' + team.Number + u'|' + team.Amount + u'|' + team.AllAmount + u'|' +
                   team.Rating + u'|' + marks;
    }
    return out;
}

// The reading steps done key by key through the INI service, as the oracle.
QStringList readThroughIni(const QByteArray& bytes, TourFormat::ReadPart part) {
    using TourFormat::ReadStatus;
    const IniFile ini(QStringLiteral("x.tour"), bytes);
    TourData t;
    // A file without the key gets the default 0, which lies outside 1 to 2 and so counts as a bad
    // version. Nothing else is read from such a file.
    const qint32 version = ini.ReadInteger(u"File", u"FileVersion", 0);
    if (version < 1 || version > 2)
        return describe(ReadStatus::BadVersion, t);
    // A missing text key reads as this word. It has an effect further on: a team missing from
    // [Commands] is named ERROR, and its values are then looked up in a section [ERROR] if the
    // file has one.
    const QString error = QStringLiteral("ERROR");
    t.Name = ini.ReadString(u"Tournament", u"Name", error);
    t.Complementary = ini.ReadString(u"Tournament", u"Complementary", error);
    t.Link = ini.ReadString(u"Tournament", u"Link", error);
    // The number is cut to its low eight bits, and the reader has to do the same: 258 gives 2
    // teams, and -1 gives 255.
    t.TeamCount = static_cast<quint8>(ini.ReadInteger(u"Tournament", u"ComAmount", 0));
    // When just the teams are wanted, QAmount is not looked at, so a bad question count cannot
    // refuse the file, and the count keeps the value TourData starts with.
    if (part == TourFormat::ReadPart::Whole) {
        t.QuestionCount = static_cast<quint8>(ini.ReadInteger(u"Tournament", u"QAmount", 0));
        // The range is checked after the cut to eight bits. QAmount=260 has become 4 and passes,
        // 256 has become 0 and is refused, and 251 fits a byte but is over the limit.
        if (t.QuestionCount == 0 || t.QuestionCount > 250)
            return describe(ReadStatus::BadQuestionCount, t);
    }
    // The counter is an int because TeamCount can be 255. A counter of eight bits would wrap to 0
    // after 255 and the loop would not end.
    for (int r = 1; r <= t.TeamCount; ++r) {
        TourTeam team;
        // The name read here is the section name for the lookups below. Two rows with one name
        // therefore get the same numbers and marks.
        team.Name = ini.ReadString(u"Commands", QString::number(r), error);
        team.Number = ini.ReadString(team.Name, u"Number", error);
        team.Amount = ini.ReadString(team.Name, u"Amount", error);
        team.AllAmount = ini.ReadString(team.Name, u"AllAmount", error);
        team.Rating = ini.ReadString(team.Name, u"Rating", error);
        // A question counts as taken when the value the service returns is exactly "1". A missing
        // key returns ERROR and so gives an untaken question, which keeps Marks as long as the
        // question count.
        for (int q = 1; q <= t.QuestionCount; ++q)
            team.Marks.push_back(ini.ReadString(team.Name, QString::number(q), error) == u"1");
        t.Teams.push_back(team);
    }
    return describe(ReadStatus::Read, t);
}

// The writing steps done key by key through the INI service, as the oracle. A line break in
// a section name would split its header, so it is written as a blank, like one in a value.
QByteArray writeThroughIni(const TourData& t) {
    IniFile ini(QStringLiteral("x.tour"), QByteArrayView());
    // The version written is 2 whatever was read before, while the reading side accepts 1 and 2.
    ini.WriteInteger(u"File", u"FileVersion", 2);
    ini.WriteString(u"Tournament", u"Name", t.Name);
    ini.WriteString(u"Tournament", u"Complementary", t.Complementary);
    ini.WriteString(u"Tournament", u"Link", t.Link);
    ini.WriteInteger(u"Tournament", u"ComAmount", t.TeamCount);
    ini.WriteInteger(u"Tournament", u"QAmount", t.QuestionCount);
    // The whole list of names goes in before any team's section. Sections appear in the order of
    // their first key, so this order of calls is the order of the expected file.
    for (int r = 1; r <= t.TeamCount; ++r)
        ini.WriteString(u"Commands", QString::number(r), t.Teams[std::size_t(r - 1)].Name);
    for (const TourTeam& team : t.Teams) {
        // A copy is changed, as the name itself must stay as it is. With the breaks replaced, the
        // teams "x\ny" and "x y" write to one and the same section.
        QString section = team.Name;
        section.replace(u'\r', u' ').replace(u'\n', u' ');
        // Marks come before the four texts, in the order the format's writer has to match. Marks
        // must hold at least QuestionCount entries, since it is indexed here without a check.
        for (int q = 1; q <= t.QuestionCount; ++q)
            ini.WriteString(section, QString::number(q),
                            team.Marks[std::size_t(q - 1)] ? u"1" : u"0");
        ini.WriteString(section, u"Number", team.Number);
        ini.WriteString(section, u"Amount", team.Amount);
        ini.WriteString(section, u"AllAmount", team.AllAmount);
        ini.WriteString(section, u"Rating", team.Rating);
    }
    return ini.ToBytes();
}

// Takes one element at random. The upper bound of bounded() is excluded, so the index runs from 0
// to size - 1. The list must not be empty, and the reference returned lives as long as the list
// does.
template <class T> const T& pick(QRandomGenerator& g, const std::vector<T>& from) {
    return from[g.bounded(static_cast<quint32>(from.size()))];
}

} // namespace

// Qt Test runs the private slots in the order they are declared here. A slot ending in _data is
// not a test: it fills the table for the slot of the same name, which then runs once for each row.
class TestTourFormat : public QObject {
    Q_OBJECT
private slots:
    void largestWrittenFileIsReadBack();
    void writesSectionsInOrder();
    void writesOnlyFixedSectionsWithoutTeams();
    void teamSharingFixedSectionKeepsItsKeys();
    void foldsLikeTheIniService();
    void readsLikeTheIniService();
    void longMarkRunsBreakAnywhere_data();
    void longMarkRunsBreakAnywhere();
    void writesLikeTheIniService();
    void roundTrip();
    void ownSection_data();
    void ownSection();
    void ownSectionIsUnseenByOtherReaders();
    void anyBytesAreRead_data();
    void anyBytesAreRead();
    void teamNames_data();
    void teamNames();
    void carriedTotals_data();
    void carriedTotals();
};

// Fixes the whole layout by hand, without the oracle, so an error shared by the INI service and
// the writer would still show here.
void TestTourFormat::writesSectionsInOrder() {
    TourData t;
    t.Name = QStringLiteral("Кубок");
    t.Complementary = QStringLiteral("Тур 1");
    t.Link = QStringLiteral("site");
    t.TeamCount = 2;
    t.QuestionCount = 3;
    // The initializer goes name, number, amount, total, rating, marks, which is not the order in
    // the file, where marks come first. The values 7, 2, 5 and 3 all differ, so two swapped fields
    // would be seen.
    t.Teams.push_back({QStringLiteral("Ёжики"), "7", "2", "5", "3", {true, false, true}});
    // The empty number must still give a line, "Number=", or reading it back would yield ERROR in
    // place of an empty text.
    t.Teams.push_back({QStringLiteral("B"), "", "0", "0", "0", {false, false, false}});
    const QString expected = "[File]\r\nFileVersion=2\r\n"
                             "[Tournament]\r\nName=Кубок\r\nComplementary=Тур 1\r\nLink=site\r\n"
                             "ComAmount=2\r\nQAmount=3\r\n"
                             "[Commands]\r\n1=Ёжики\r\n2=B\r\n"
                             "[Ёжики]\r\n1=1\r\n2=0\r\n3=1\r\nNumber=7\r\nAmount=2\r\n"
                             "AllAmount=5\r\nRating=3\r\n"
                             "[B]\r\n1=0\r\n2=0\r\n3=0\r\nNumber=\r\nAmount=0\r\n"
                             "AllAmount=0\r\nRating=0\r\n";
    // The expected text is encoded first, because the file holds Cyrillic letters in the code page
    // and not as UTF-8.
    QCOMPARE(TourFormat::Write(t), cp(expected));
}

// Without teams there is no [Commands] header at all, since a section starts with its first key.
// The headings and counts are written even when empty or zero.
void TestTourFormat::writesOnlyFixedSectionsWithoutTeams() {
    TourData t;
    t.QuestionCount = 20;
    const QByteArray expected = "[File]\r\nFileVersion=2\r\n"
                                "[Tournament]\r\nName=\r\nComplementary=\r\nLink=\r\n"
                                "ComAmount=0\r\nQAmount=20\r\n";
    QCOMPARE(TourFormat::Write(t), expected);
}

// A team may be named like a fixed section. Its keys then go to the end of that section and no
// second header is written, as a reader looking for the first section of the name would miss the
// later one.
void TestTourFormat::teamSharingFixedSectionKeepsItsKeys() {
    TourData t;
    t.TeamCount = 2;
    t.QuestionCount = 1;
    // The lower-case name still finds [File], and the header keeps the spelling it was first
    // written with.
    t.Teams.push_back({QStringLiteral("file"), "1", "1", "1", "0", {true}});
    t.Teams.push_back({QStringLiteral("Tournament"), "2", "0", "0", "0", {false}});
    // [Commands] comes last here although it precedes team sections elsewhere: both teams found
    // their section already there, so nothing follows the list of names.
    const QByteArray expected = "[File]\r\nFileVersion=2\r\n1=1\r\nNumber=1\r\nAmount=1\r\n"
                                "AllAmount=1\r\nRating=0\r\n"
                                "[Tournament]\r\nName=\r\nComplementary=\r\nLink=\r\n"
                                "ComAmount=2\r\nQAmount=1\r\n1=0\r\nNumber=2\r\nAmount=0\r\n"
                                "AllAmount=0\r\nRating=0\r\n"
                                "[Commands]\r\n1=file\r\n2=Tournament\r\n";
    QCOMPARE(TourFormat::Write(t), expected);
    TourData back;
    QCOMPARE(TourFormat::Read(expected, TourFormat::ReadPart::Whole, back),
             TourFormat::ReadStatus::Read);
    // Sharing loses nothing on the way back, since the mark keys and Number, Amount, AllAmount and
    // Rating do not occur among the fixed keys of [File] or [Tournament].
    QCOMPARE(describe(TourFormat::ReadStatus::Read, back),
             (QStringList{"0", "", "", "", "2", "1", "file|1|1|1|0|X", "Tournament|2|0|0|0|."}));
}

// Two bytes fold alike exactly when their characters are the same letter in either case, as the
// INI service compares names; bytes outside the letters stay apart.
void TestTourFormat::foldsLikeTheIniService() {
    const auto& fold = TourFormat::FoldTable();
    // Decodes the bytes 0 to 255 in order, so that the character at index b is the one byte b
    // stands for. The comparison below depends on one character coming out for each byte.
    const QString chars = CodePage::Decode([] {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        return all;
    }());
    // Mismatches are collected instead of stopping at the first one, so a failure lists the
    // differing pairs as byte numbers.
    QStringList wrong;
    // All 65536 ordered pairs are tried. Testing just the known letters would not notice two
    // unrelated bytes folded together.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            // Both directions matter: bytes the service holds equal must share a table value, and
            // bytes it holds different must not.
            const bool ini = chars[a].toCaseFolded() == chars[b].toCaseFolded();
            if ((fold[std::size_t(a)] == fold[std::size_t(b)]) != ini)
                wrong << QStringLiteral("%1/%2").arg(a).arg(b);
        }
    QCOMPARE(wrong, QStringList());
    // Three pairs given as bytes, which do not rely on Decode as the loop above does. The cast to
    // quint8 is needed because a char may be signed, and a byte such as 0xa8 would then be a
    // negative index.
    for (const auto& [a, b] : {std::pair{"\xa8", "\xb8"}, {"\xc0", "\xe0"}, {"\x81", "\x83"}})
        QCOMPARE(fold[quint8(*a)], fold[quint8(*b)]); // Ё ё, А а, Ѓ ѓ
}

// Random files built from lines that touch every corner of the rule: cases, blanks, quotes,
// repeated sections and keys, comments, headers without ']', odd numbers, all line ends.
void TestTourFormat::readsLikeTheIniService() {
    // Lines that are near misses of one another. Keys such as 01 and +1 stand beside 1, quotes and
    // blanks surround some values, and 258, 260 and -1 are counts that change when cut to a byte.
    const std::vector<QString> lines{"[File]",
                                     "[FILE]",
                                     " [ file ] ",
                                     "[Tournament]",
                                     "[tournament",
                                     "[Commands]",
                                     "[commands]x",
                                     "[Команда А]",
                                     "[команда а]",
                                     "[A]b]",
                                     "[",
                                     "[ERROR]",
                                     "[Ё]",
                                     "[ёЖИКИ]",
                                     "[Ѓ]",
                                     "[µ]",
                                     "[\u00a0A]",
                                     "\t[ Ёжики ]\t;x",
                                     "FileVersion=2",
                                     "fileversion = 1",
                                     "FileVersion=\"2\"",
                                     "FileVersion=0x2",
                                     "FileVersion=3",
                                     "FileVersion=",
                                     "FileVersion=x",
                                     "Name=Кубок",
                                     "name = ' a ' ",
                                     "Complementary=\"",
                                     "Link=a=b",
                                     "ComAmount=3",
                                     "ComAmount=2",
                                     "comamount=258",
                                     "ComAmount=-1",
                                     "ComAmount=x",
                                     "QAmount=4",
                                     "QAmount=2",
                                     "QAmount=0",
                                     "QAmount=251",
                                     "QAmount=260",
                                     "qamount=$3",
                                     "1=Команда А",
                                     "2=команда а",
                                     "3=A]b",
                                     "1=\"Ё\"",
                                     "1=ЁЖИКИ",
                                     "2=ѓ",
                                     "3=µ",
                                     "1=\u00a0a",
                                     "2='Ёжики '",
                                     "2= ERROR ",
                                     "3=",
                                     "1=1",
                                     "2=\"1\"",
                                     "3= 1 ",
                                     "4='1'",
                                     "01=1",
                                     "+1=1",
                                     "2=0",
                                     "1=ERROR",
                                     "4=1",
                                     "3=1",
                                     "2=1 ",
                                     "1=1\t",
                                     "1= ",
                                     "1=\"",
                                     "255=1",
                                     "256=1",
                                     "1\t=1",
                                     "QAMOUNT=4",
                                     "rAtInG=9",
                                     "Number=7",
                                     "NUMBER = 8",
                                     "Amount=2",
                                     "allamount='5'",
                                     "Rating=\"3\"",
                                     "Rating",
                                     ";1=1",
                                     "=1",
                                     " ; Number=9",
                                     "junk",
                                     "",
                                     "\t"};
    // An end is drawn for each line separately, so one file mixes all three. A lone CR followed by
    // an empty line with LF also puts the pair CR LF together from two draws.
    const std::vector<QString> ends{"\r\n", "\n", "\r"};
    // The seed is fixed, so each run builds the same files and a failure comes back at the same
    // place.
    QRandomGenerator g(20240611);
    // Half the files start as a readable tournament, so that the lines after the start reach
    // team sections and marks rather than stopping at the version.
    const QStringList start{"[File]",    "FileVersion=2", "[Tournament]", "ComAmount=3",
                            "QAmount=4", "[Commands]",    "1=Ёжики",      "2=B",
                            "3=ERROR",   "[ёЖИКИ]"};
    // The start used for even files ends inside the section of team 1, written in other letter
    // case than in [Commands]. Random lines right after it therefore land among that team's marks
    // until a header comes.
    for (int file = 0; file < 3000; ++file) {
        QString text;
        if (file % 2 == 0)
            for (const QString& line : start)
                text += line + pick(g, ends);
        // The upper bound is excluded, so a file gets 1 to 59 random lines.
        const int n = static_cast<int>(g.bounded(1, 60));
        for (int i = 0; i < n; ++i)
            text += pick(g, lines) + pick(g, ends);
        const QByteArray bytes = cp(text);
        // The same bytes are read in both ways, since a file refused for its question count as a
        // whole may still give its teams.
        for (const auto part : {TourFormat::ReadPart::Whole, TourFormat::ReadPart::TeamsOnly}) {
            TourData t;
            const auto status = TourFormat::Read(bytes, part, t);
            const QStringList got = describe(status, t);
            const QStringList want = readThroughIni(bytes, part);
            // The text is printed before the comparison because QCOMPARE leaves the function when
            // it fails.
            if (got != want)
                qWarning().noquote() << "file:\n" << text;
            QCOMPARE(got, want);
        }
    }
}

void TestTourFormat::longMarkRunsBreakAnywhere_data() {
    QTest::addColumn<QString>("line"); // what takes the place of one mark line; %1 its key
    QTest::newRow("blank mark") << "%1= ";
    QTest::newRow("tab mark") << "%1=\t";
    // This row and the next bring their own line end, so the run of CR LF lines is broken by the
    // end alone while key and mark are as usual.
    QTest::newRow("LF alone") << "%1=1\n";
    QTest::newRow("CR alone") << "%1=1\r";
    QTest::newRow("two characters") << "%1=10";
    QTest::newRow("no mark") << "%1=";
    // Has no place for the key, so key 1 is written again and the key due there is missing. At 100
    // the file has a second "1=1" and no mark for question 100.
    QTest::newRow("key repeated") << "1=1";
    QTest::newRow("key skipped") << "";
    QTest::newRow("blank before key") << " %1=1";
    QTest::newRow("a comment between") << ";x\r\n%1=1";
    // What follows belongs to another section. With the change at 100, marks 100 to 250 and the
    // number are no longer the team's, and the number reads as ERROR.
    QTest::newRow("a section between") << "[Other]\r\n%1=1";
    // A sign to the test rather than text for the file: the run of marks stops before the chosen
    // key, and the character itself is not written.
    QTest::newRow("file ends") << "\u0001";
}

// A team's marks as the viewer writes them, 250 of them, with one line at a time changed: the
// lines around it read as the INI service reads them, wherever the change falls.
void TestTourFormat::longMarkRunsBreakAnywhere() {
    QFETCH(QString, line);
    // The largest question count that is accepted, which gives the longest run of marks and keys
    // of one, two and three digits.
    constexpr int questions = 250;
    const QString head = "[File]\r\nFileVersion=2\r\n[Tournament]\r\nComAmount=1\r\nQAmount=" +
                         QString::number(questions) + "\r\n[Commands]\r\n1=A\r\n[A]\r\n";
    // The places cover the first lines, the steps from 9 to 10 and from 99 to 100 where the keys
    // get longer, the middle and the last two lines.
    for (const int at : {1, 2, 8, 9, 10, 11, 12, 13, 99, 100, 101, 137, 249, 250}) {
        QString text = head;
        for (int q = 1; q <= questions; ++q) {
            // Marks repeat as 1, 1, 0, so a reader that slips by one line gives a different row of
            // marks and not the same one by luck.
            const QString mark = q % 3 == 0 ? "0" : "1";
            if (q != at) {
                text += QString::number(q) + "=" + mark + "\r\n";
                continue;
            }
            if (line == "\u0001")
                break;
            // Only a line with a place marker goes through arg(), which would print a warning for
            // a text without one.
            QString changed = line.contains(u'%') ? line.arg(q) : line;
            // Adds the usual end unless the line brought its own. For key 9, "%1= " becomes "9= "
            // with CR LF, "%1=1\n" stays as it is, and the empty line adds nothing, so key 9 is
            // simply missing.
            if (!changed.isEmpty() && !changed.endsWith(u'\n') && !changed.endsWith(u'\r'))
                changed += "\r\n";
            text += changed;
        }
        // Keys after the marks show whether reading goes on correctly once the run is over, broken
        // or not.
        text += "Number=7\r\nAmount=1\r\n";
        const QByteArray bytes = cp(text);
        TourData t;
        const auto status = TourFormat::Read(bytes, TourFormat::ReadPart::Whole, t);
        // Compared once just to print the changed key, as the failing QCOMPARE below shows the two
        // lists but not the place.
        if (describe(status, t) != readThroughIni(bytes, TourFormat::ReadPart::Whole))
            qWarning() << "changed line" << at;
        QCOMPARE(describe(status, t), readThroughIni(bytes, TourFormat::ReadPart::Whole));
    }
}

// Random tables, team names colliding in every way the INI rules merge sections.
void TestTourFormat::writesLikeTheIniService() {
    // Characters outside the code page are written as '?' but still tell sections apart as
    // the INI service compares them.
    const std::vector<QString> names{
        "A",     "a", " A",   "Ёж",     "ёЖ",     "File",    "tournament", "COMMANDS",
        "A]b",   "",  "x\ny", "x y",    "\"q\"",  "Команда", "[B]",        "B",
        "\tA\v", "Ѓ", "ѓ",    "\u00c4", "\u00e4", "?",       "\u263a",     "commands\r"};
    const std::vector<QString> values{"", "0", "12", "ERROR", "a\r\nb", " x ", "Тур"};
    QRandomGenerator g(7);
    for (int round = 0; round < 400; ++round) {
        TourData t;
        t.Name = pick(g, values);
        t.Complementary = pick(g, values);
        t.Link = pick(g, values);
        t.TeamCount = static_cast<quint8>(g.bounded(0, 7));
        t.QuestionCount = static_cast<quint8>(g.bounded(1, 9));
        for (int r = 0; r < t.TeamCount; ++r) {
            // Values in a braced list are evaluated from left to right, so the draws come in a
            // fixed order and the seed gives the same table with any compiler.
            TourTeam team{pick(g, names),  pick(g, values), pick(g, values),
                          pick(g, values), pick(g, values), {}};
            // One mark for each question, which the oracle needs because it indexes Marks up to
            // the question count.
            for (int q = 0; q < t.QuestionCount; ++q)
                team.Marks.push_back(g.bounded(2) == 1);
            t.Teams.push_back(team);
        }
        QCOMPARE(TourFormat::Write(t), writeThroughIni(t));
    }
}

// The largest counts the format takes, with a name of its own for each team so that no two
// sections merge.
void TestTourFormat::roundTrip() {
    TourData t;
    t.Name = QStringLiteral("Кубок «Осень» №1");
    // An equals sign, a semicolon and brackets inside a value must come back as they are: a line
    // is split at its first equals sign, and a bracket there opens no section.
    t.Complementary = QStringLiteral("a=b; [c]");
    t.Link = QStringLiteral("http://x.y/?a=1");
    t.TeamCount = 255;
    t.QuestionCount = 250;
    QRandomGenerator g(3);
    for (int r = 1; r <= 255; ++r) {
        // Number, sums and rating are texts to the format. "-3" and "abc" have to survive
        // unchanged, with no conversion to a number on the way.
        TourTeam team{
            QStringLiteral("Команда %1").arg(r), QString::number(r), "-3", "0", "abc", {}};
        for (int q = 0; q < 250; ++q)
            team.Marks.push_back(g.bounded(2) == 1);
        t.Teams.push_back(team);
    }
    TourData back;
    QCOMPARE(TourFormat::Read(TourFormat::Write(t), TourFormat::ReadPart::Whole, back),
             TourFormat::ReadStatus::Read);
    QCOMPARE(describe(TourFormat::ReadStatus::Read, back),
             describe(TourFormat::ReadStatus::Read, t));
}

// The program's own keys: written last, read back in order, the first of a key counting; read
// from bytes laid out by hand as well.
void TestTourFormat::ownSection_data() {
    // Bytes put after a file that is complete in itself; the next column is what must be read from
    // them, as key=value.
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QStringList>("extras");
    QTest::newRow("none") << QByteArray() << QStringList{};
    QTest::newRow("in order") << QByteArray("[\"Tablivo\"]\r\nDispute.2=b\r\nDispute.1=a\r\n")
                              << QStringList{"Dispute.2=b", "Dispute.1=a"};
    // X loses the blanks and quotes around its value, x is the same key again and is passed over,
    // the comment and the line without an equals sign give nothing, and [Other] ends the section.
    // One key remains.
    QTest::newRow("first of a key, blanks and quotes as the rule has them")
        << QByteArray("[ \"tablivo\" ]\nX= \"v\" \nx=2\n;c=3\nY\n[Other]\nZ=1\n")
        << QStringList{"X=v"};
    // A second section of the same name is not merged into the first, so B is not read.
    QTest::newRow("first section of the name") << QByteArray("[\"Tablivo\"]\r\nA=1\r\n"
                                                             "[\"Tablivo\"]\r\nB=2\r\n")
                                               << QStringList{"A=1"};
    QTest::newRow("name inside a value is no header")
        << QByteArray("[Zz]\r\nN=[\"Tablivo\"]\r\n") << QStringList{};
}

void TestTourFormat::ownSection() {
    QFETCH(QByteArray, tail);
    QFETCH(QStringList, extras);
    TourData t;
    t.TeamCount = 1;
    t.QuestionCount = 2;
    t.Teams.push_back({QStringLiteral("Ёж"), "1", "1", "1", "1", {true, false}});
    // The file without extras, used both as the start of the bytes to read and as the measure for
    // what is written later. It ends with a line break, so the tail starts on a line of its own.
    const QByteArray plain = TourFormat::Write(t);
    TourData back;
    QCOMPARE(TourFormat::Read(plain + tail, TourFormat::ReadPart::Whole, back),
             TourFormat::ReadStatus::Read);
    QStringList got;
    for (const TourExtra& x : back.Extras)
        got << QString::fromLatin1(x.Key) + u'=' + x.Value;
    QCOMPARE(got, extras);
    // Written back after every section, and only when there is anything.
    t.Extras = back.Extras;
    const QByteArray written = TourFormat::Write(t);
    // With nothing to store not even the header may appear, so a tournament without such keys
    // gives the same bytes as before.
    if (extras.isEmpty()) {
        QCOMPARE(written, plain);
        return;
    }
    QVERIFY(written.startsWith(plain));
    QByteArray section = "[\"Tablivo\"]\r\n";
    for (const TourExtra& x : back.Extras)
        section += x.Key + '=' + cp(x.Value) + "\r\n";
    // Compares all that follows the plain file, so extra bytes after the section would fail too.
    // Keys keep the order in which they were read.
    QCOMPARE(written.mid(plain.size()), section);
}

// The INI service, as every other reader, finds the teams and headings as before; a team named
// like the section without its quotes stays a team.
void TestTourFormat::ownSectionIsUnseenByOtherReaders() {
    TourData t;
    t.Name = QStringLiteral("Кубок");
    t.TeamCount = 2;
    t.QuestionCount = 1;
    // The name equals the section's name once the quotes are taken off, which is the closest a
    // team can come to it here. The second team has it in single quotes.
    t.Teams.push_back({QStringLiteral("Tablivo"), "1", "1", "1", "1", {true}});
    t.Teams.push_back({QStringLiteral("'Tablivo'"), "2", "0", "0", "0", {false}});
    const QByteArray plain = TourFormat::Write(t);
    // The key "1" is also the key of a first mark. Were the section taken for a team's, its 0
    // would compete with the mark 1 of the team Tablivo.
    t.Extras = {{"Dispute.1", QStringLiteral("{\"q\":1}")}, {"1", QStringLiteral("0")}};
    const QByteArray bytes = TourFormat::Write(t);
    QCOMPARE(readThroughIni(bytes, TourFormat::ReadPart::Whole),
             readThroughIni(plain, TourFormat::ReadPart::Whole));
    TourData back;
    QCOMPARE(TourFormat::Read(bytes, TourFormat::ReadPart::Whole, back),
             TourFormat::ReadStatus::Read);
    QCOMPARE(describe(TourFormat::ReadStatus::Read, back),
             readThroughIni(plain, TourFormat::ReadPart::Whole));
    QCOMPARE(back.Extras, t.Extras);
}

void TestTourFormat::anyBytesAreRead_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::newRow("empty") << QByteArray() << int(TourFormat::ReadStatus::BadVersion);
    // 65536 bytes from a fixed seed, zeros and control characters among them, with no readable
    // version to be found.
    QByteArray binary(1 << 16, '\0');
    QRandomGenerator g(11);
    for (char& c : binary)
        c = static_cast<char>(g.bounded(256));
    QTest::newRow("binary") << binary << int(TourFormat::ReadStatus::BadVersion);
    // A heading of 4 MiB and a team name of 3 MiB. Just one of the 255 names is present, so the
    // other teams are read as ERROR and the file is still accepted.
    QTest::newRow("megabyte lines")
        << "[File]\nFileVersion=2\n[Tournament]\nComAmount=255\nQAmount=250\nName=" +
               QByteArray(4 << 20, 'x') + "\n[Commands]\n1=" + QByteArray(3 << 20, '[') + "\n"
        << int(TourFormat::ReadStatus::Read);
    // The last line is 8 MiB long and has no end. There is no ComAmount, so no teams are expected,
    // and QAmount=1 is enough for the file to be accepted.
    QTest::newRow("one huge line without end")
        << "[File]\nFileVersion=1\n[Tournament]\nQAmount=1\n" + QByteArray(8 << 20, '=')
        << int(TourFormat::ReadStatus::Read);
    QTest::newRow("question count 0") << QByteArray("[File]\nFileVersion=2\n[Tournament]\n")
                                      << int(TourFormat::ReadStatus::BadQuestionCount);
}

void TestTourFormat::anyBytesAreRead() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    TourData t;
    QCOMPARE(int(TourFormat::Read(bytes, TourFormat::ReadPart::Whole, t)), status);
    if (status == int(TourFormat::ReadStatus::Read)) {
        // An accepted file gives as many teams as it declares and as many marks as questions, even
        // for names and sections it does not have. Code that uses the data can index up to the
        // counts.
        QCOMPARE(t.Teams.size(), std::size_t(t.TeamCount));
        for (const TourTeam& team : t.Teams)
            QCOMPARE(team.Marks.size(), std::size_t(t.QuestionCount));
        // The heading of several megabytes is cut to the limit of the INI service instead of being
        // kept whole or refused.
        QVERIFY(t.Name.size() <= IniFile::MaxValueLength);
    }
}

void TestTourFormat::teamNames_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("problems"); // row:fault[:other row]
    using F = TourFormat::NameFault;
    // Builds the expected text as row:fault:other row. Rows count from 1, and the last part is 0
    // unless the fault points to another row.
    auto p = [](int row, F f, int other = 0) {
        return QStringLiteral("%1:%2:%3").arg(row).arg(int(f)).arg(other);
    };
    // Names of fixed sections are allowed, apart from Commands, and so is a quote on one side
    // only.
    QTest::newRow("all good") << QStringList{"A", "Б", "File", "tournament", "a b", "\"x", "x'"}
                              << QStringList{};
    QTest::newRow("empty") << QStringList{"A", ""} << QStringList{p(2, F::Empty)};
    // The later row is the one reported, with the first row of that name as the other: row 3
    // against row 1. Letter case makes no difference.
    QTest::newRow("same name") << QStringList{"Ёжики", "B", "ёЖИКИ"}
                               << QStringList{p(3, F::Duplicate, 1)};
    QTest::newRow("Commands any case") << QStringList{"cOmMaNdS"} << QStringList{p(1, F::Reserved)};
    // A closing bracket or a line break is refused, as either would end the header early. An
    // opening bracket in "[a" does no harm and gives no problem.
    QTest::newRow("bracket and breaks")
        << QStringList{"a]", "a\nb", "a\rb", "[a"}
        << QStringList{p(1, F::Bracket), p(2, F::Bracket), p(3, F::Bracket)};
    QTest::newRow("blanks") << QStringList{" a", "a ", "\ta", " "}
                            << QStringList{p(1, F::Blanks), p(2, F::Blanks), p(3, F::Blanks),
                                           p(4, F::Blanks)};
    // The last name opens with one kind of quote and closes with the other, so it does not count
    // as quoted and row 4 is missing from the problems.
    QTest::newRow("quoted") << QStringList{"\"a\"", "'a'", "''", "\"a'"}
                            << QStringList{p(1, F::Quoted), p(2, F::Quoted), p(3, F::Quoted)};
    // The limit lies between the two: 2047 characters are accepted and 2048 are not.
    QTest::newRow("too long") << QStringList{QString(2047, u'a'), QString(2048, u'b')}
                              << QStringList{p(2, F::TooLong)};
}

void TestTourFormat::teamNames() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, problems);
    QStringList got;
    for (const auto& p : TourFormat::CheckTeamNames({names.begin(), names.end()}))
        got << QStringLiteral("%1:%2:%3").arg(p.Row).arg(int(p.Fault)).arg(p.OtherRow);
    QCOMPARE(got, problems);
}

void TestTourFormat::carriedTotals_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("allAmount");
    QTest::addColumn<int>("next");   // carried into the next tour
    QTest::addColumn<int>("stored"); // carried into the stored tour
    // The next tour starts from the whole total, 30. The stored tour started from what was there
    // before its own 12 answers, 30 - 12 = 18.
    QTest::newRow("plain") << "12"
                           << "30" << 30 << 18;
    QTest::newRow("first tour") << "12"
                                << "12" << 12 << 0;
    // 10 - 12 would be -2. A carried total is not negative, so the stored tour gets 0, while the
    // next one still takes the 10.
    QTest::newRow("total below count") << "12"
                                       << "10" << 10 << 0;
    QTest::newRow("total no number") << "12"
                                     << "ERROR" << 0 << 0;
    // Without a readable count the part before the tour cannot be worked out, so it is 0 and not
    // 30.
    QTest::newRow("count no number") << ""
                                     << "30" << 30 << 0;
    QTest::newRow("wide") << "5"
                          << "100005" << 100005 << 100000;
    // The difference is 4294967295, too large for 32 bits. The result has to be 0 and not what an
    // overflow would leave.
    QTest::newRow("difference past 32 bits") << "-2147483648"
                                             << "2147483647" << 2147483647 << 0;
}

void TestTourFormat::carriedTotals() {
    QFETCH(QString, amount);
    QFETCH(QString, allAmount);
    QFETCH(int, next);
    QFETCH(int, stored);
    QCOMPARE(TourFormat::CarriedTotalForNextTour(allAmount.toLatin1()), next);
    QCOMPARE(TourFormat::CarriedTotalOfStoredTour(amount.toLatin1(), allAmount.toLatin1()), stored);
}

// The bound under which files are read at all holds the largest file the writer can make:
// 255 teams, 250 questions, every text as long as a cell holds, sums as long as numbers get.
void TestTourFormat::largestWrittenFileIsReadBack() {
    TourData tour;
    // Pads the number on the left to the full length, so the digits stand at the end and the texts
    // stay different. Names that were equal would share a section and make the file smaller.
    const auto text = [](int n) {
        return QString::number(n).rightJustified(TourFormat::MaxValueLength, QChar(0x0416));
    };
    tour.Name = text(1);
    tour.Complementary = text(2);
    tour.Link = text(3);
    tour.TeamCount = 255;
    tour.QuestionCount = TourFormat::MaxQuestions;
    TourMarks allTaken;
    allTaken.assign(TourFormat::MaxQuestions, true);
    // The team names end in 0 to 254 and the team numbers in 1000 to 1254. The sums are the
    // smallest 32-bit number, which with its sign has 11 characters, the most such a number can
    // have.
    for (int t = 0; t < 255; ++t)
        tour.Teams.push_back({text(t), text(t + 1000), QStringLiteral("-2147483648"),
                              QStringLiteral("-2147483648"), QStringLiteral("-2147483648"),
                              allTaken});
    const QByteArray bytes = TourFormat::Write(tour);
    // Asks for a bound at least four times the largest file, so the limit is not met by a narrow
    // margin.
    QVERIFY2(bytes.size() * 4 <= TourFormat::MaxFileBytes,
             qPrintable(QStringLiteral("%1 bytes").arg(bytes.size())));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("largest.tour"));
    // Goes through a real file because the bound is applied by ReadAll, which reading from memory
    // would pass by.
    TextFile::Replace(path, bytes);
    TourData back;
    QCOMPARE(TourFormat::Read(TextFile::ReadAll(path, TourFormat::MaxFileBytes),
                              TourFormat::ReadPart::Whole, back),
             TourFormat::ReadStatus::Read);
    // The last team's name is complete, which shows that the end of the file was not cut off.
    QCOMPARE(back.Teams.back().Name, text(254));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestTourFormat)
#include "test_tourformat.moc"
