// The INI layer: the reading rule, in-place writing, code page round trips, write failures.
#include "CodePage.h"
#include "Exception.h"
#include "IniFile.h"
#include "TextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation through operator new is counted, so a test can see how much memory the
// index of a file takes at its peak (the text itself is Qt's, allocated apart).
namespace {

// Feeds IniFile small files as bytes, reads and writes keys, and compares the values and the
// resulting bytes. Tests that give a name and bytes need no disk; the two that give a path alone
// work in a temporary folder, where UpdateFile does the writing. To measure memory, the program
// replaces the global operator new and delete with versions that keep two shared counters, the
// bytes in use and their highest value. The last test resets the peak, reads about 1 MiB and takes
// the difference as the size of the index.
std::atomic<qint64> liveBytes{0};
std::atomic<qint64> peakBytes{0};
constexpr std::size_t kHeader = 16; // keeps the alignment malloc gives

// Asks malloc for 16 bytes more than wanted, stores the wanted size at the front and hands out the
// address behind it. For 100 bytes that is a block of 116, with 100 added to the live count. On
// failure it returns null and counts nothing; the throwing forms turn that into bad_alloc, the
// nothrow forms pass it on.
void* countedNew(std::size_t n) noexcept {
    auto* p = static_cast<char*>(std::malloc(n + kHeader));
    if (!p)
        return nullptr;
    *reinterpret_cast<std::size_t*>(p) = n;
    // The sum is taken from the atomic addition itself; reading liveBytes again could give a value
    // another thread has already changed.
    const qint64 live = liveBytes += qint64(n);
    qint64 peak = peakBytes.load();
    // A failed exchange loads the current peak into peak, so the loop either stores live or stops
    // once some thread has recorded a value at least as high.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return p + kHeader;
}

// Takes only addresses that countedNew gave out, since it steps back 16 bytes to find the size.
// That is why the plain, array, sized and nothrow forms below are replaced together. Null is
// allowed, as delete requires.
void countedDelete(void* q) noexcept {
    if (!q)
        return;
    char* p = static_cast<char*>(q) - kHeader;
    // The size lies in the block itself, so it must be read before free.
    liveBytes -= qint64(*reinterpret_cast<std::size_t*>(p));
    std::free(p);
}

void* countedNewOrThrow(std::size_t n) {
    void* p = countedNew(n);
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace

void* operator new(std::size_t n) {
    return countedNewOrThrow(n);
}
void* operator new[](std::size_t n) {
    return countedNewOrThrow(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return countedNew(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return countedNew(n);
}
void operator delete(void* p) noexcept {
    countedDelete(p);
}
void operator delete[](void* p) noexcept {
    countedDelete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    countedDelete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    countedDelete(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    countedDelete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    countedDelete(p);
}

namespace {

// Makes file bytes from a literal. Cyrillic takes one byte a letter in the code page but two in
// UTF-8, so a plain byte literal would hold other text.
QByteArray cp(const QString& s) {
    return CodePage::Encode(s);
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void lettersAreNotTheirLowBytes_data();
    void lettersAreNotTheirLowBytes();
    void namesIgnoreCaseCyrillicToo();
    void firstSectionAndKeyWin();
    void writeKeepsEverythingElse();
    void writeCreatesFileAndSection();
    void writeFailureNamesThePath();
    void everyByteRoundTrips();
    void writesGoWhereTheyBelong_data();
    void writesGoWhereTheyBelong();
    void indexGrowsWithNamesOnly_data();
    void indexGrowsWithNamesOnly();
};

void TestIniFile::readString_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected");
    const QString def = QStringLiteral("DEF");
    QTest::newRow("plain") << QByteArray("K=abc") << "abc";
    QTest::newRow("blanks around") << QByteArray("  K  =  a b  \t") << "a b";
    QTest::newRow("double quotes") << QByteArray("K=\" x \"") << " x ";
    QTest::newRow("single quotes") << QByteArray("K='x'") << "x";
    // A value loses one pair of quotes, and only when both ends carry the same sign: ""x"" becomes
    // "x", while "x' and a lone quote stay whole.
    QTest::newRow("one pair only") << QByteArray("K=\"\"x\"\"") << "\"x\"";
    QTest::newRow("mismatched quotes") << QByteArray("K=\"x'") << "\"x'";
    QTest::newRow("lone quote") << QByteArray("K=\"") << "\"";
    QTest::newRow("empty value") << QByteArray("K=") << "";
    QTest::newRow("empty quoted") << QByteArray("K=\"\"") << "";
    QTest::newRow("equals in value") << QByteArray("K=a=b") << "a=b";
    QTest::newRow("missing key") << QByteArray("Other=1") << def;
    QTest::newRow("comment line") << QByteArray(";K=1") << def;
    QTest::newRow("no equals") << QByteArray("K") << def;
    QTest::newRow("cyrillic") << cp(QStringLiteral("K=Команда Ё")) << QStringLiteral("Команда Ё");
    QTest::newRow("2047 kept") << QByteArray("K=") + QByteArray(2047, 'a') << QString(2047, u'a');
    QTest::newRow("2048 cut") << QByteArray("K=") + QByteArray(2048, 'a') << QString(2047, u'a');
}

void TestIniFile::readString() {
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    const IniFile ini(QStringLiteral("x.ini"), "[S]\r\n" + line + "\r\n");
    QCOMPARE(ini.ReadString(u"S", u"K", QStringLiteral("DEF")), expected);
}

void TestIniFile::readInteger_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    // Has to equal the default passed in readInteger(). No row holds a value that parses to -77,
    // so the default cannot be mistaken for a number read.
    const int d = -77;
    QTest::newRow("decimal") << "42" << 42;
    QTest::newRow("plus") << "+42" << 42;
    QTest::newRow("minus") << "-42" << -42;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("quoted") << "\"12\"" << 12;
    QTest::newRow("blanks") << "  12  " << 12;
    QTest::newRow("max") << "2147483647" << 2147483647;
    // Built by subtraction because 2147483648 alone does not fit an int.
    QTest::newRow("min") << "-2147483648" << int(-2147483647 - 1);
    QTest::newRow("over max") << "2147483648" << d;
    QTest::newRow("under min") << "-2147483649" << d;
    QTest::newRow("hex 0x") << "0xFF" << 255;
    QTest::newRow("hex 0X lower") << "0Xff" << 255;
    QTest::newRow("hex dollar") << "$10" << 16;
    // Hexadecimal takes the full 32 bits and keeps the pattern, so 0xFFFFFFFF is -1, whereas
    // decimal 2147483648 is out of range and gives the default. The next row needs 33 bits and
    // gives the default too.
    QTest::newRow("hex wraps") << "0xFFFFFFFF" << -1;
    QTest::newRow("hex too long") << "0x100000000" << d;
    QTest::newRow("0x alone") << "0x" << d;
    QTest::newRow("dollar alone") << "$" << d;
    QTest::newRow("bad hex digit") << "0xG1" << d;
    QTest::newRow("empty") << "" << d;
    QTest::newRow("sign alone") << "-" << d;
    QTest::newRow("trailing text") << "12a" << d;
    QTest::newRow("inner blank") << "1 2" << d;
    QTest::newRow("decimal point") << "1.0" << d;
    QTest::newRow("word") << "true" << d;
    QTest::newRow("huge digits") << QString(5000, u'9') << d;
}

void TestIniFile::readInteger() {
    QFETCH(QString, value);
    QFETCH(int, expected);
    const IniFile ini(QStringLiteral("x.ini"), cp("[S]\nK=" + value + "\n"));
    QCOMPARE(ini.ReadInteger(u"S", u"K", -77), expected);
}

void TestIniFile::readBool_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");
    QTest::newRow("1") << QByteArray("[S]\nB=1") << false << true;
    QTest::newRow("5") << QByteArray("[S]\nB=5") << false << true;
    QTest::newRow("-1") << QByteArray("[S]\nB=-1") << false << true;
    QTest::newRow("0") << QByteArray("[S]\nB=0") << true << false;
    // The word true is no number, so the default comes back. Two rows with opposite defaults are
    // needed, as one alone would also pass if the word were read as a fixed answer.
    QTest::newRow("word keeps default true") << QByteArray("[S]\nB=true") << true << true;
    QTest::newRow("word keeps default false") << QByteArray("[S]\nB=true") << false << false;
    QTest::newRow("empty") << QByteArray("[S]\nB=") << true << true;
    QTest::newRow("missing") << QByteArray("[S]\n") << false << false;
}

void TestIniFile::readBool() {
    QFETCH(QByteArray, file);
    QFETCH(bool, def);
    QFETCH(bool, expected);
    const IniFile ini(QStringLiteral("x.ini"), file);
    QCOMPARE(ini.ReadBool(u"S", u"B", def), expected);
}

// Letters of the code page whose UTF-16 low byte is a character the rule looks for: 'н' is
// U+043D, '=' is 0x3D. The rule is shared with the byte reader, where no such letter exists.
void TestIniFile::lettersAreNotTheirLowBytes_data() {
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("number");
    struct Row {
        const char* name;
        const char* lines;
        const char* key;
        const char* expected;
        int number;
    };
    // If only the low byte were looked at, ћ (U+045B) would pass for [ (0x5B), and the line ћx]=1
    // could open a new section, so that K would no longer be found in S. In the † row the sign
    // belongs to the key: †K is a name of its own, and K stays missing.
    const Row rows[] = {
        {"н as =", "н=v", "н", "v", -1},           {"н inside a key", "Кн=1", "Кн", "1", 1},
        {"Њ as LF", "K=aЊb", "K", "aЊb", -1},      {"Љ as tab", "K=Љa Љ", "K", "Љa Љ", -1},
        {"Ћ Ќ as VT FF", "K=Ћ Ќ", "K", "Ћ Ќ", -1}, {"† as blank", "†K=1", "K", "DEF", -1},
        {"• as quote", "K=•a•", "K", "•a•", -1},   {"ћ as [", "ћx]=1\nK=2", "K", "2", 2},
        {"л as ;", "лK=3", "лk", "3", 3},          {"а б as digits", "K=аб", "K", "аб", -1},
        {"Ф as $", "K=Ф10", "K", "Ф10", -1},       {"Э as -", "K=Э5", "K", "Э5", -1},
    };
    for (const Row& r : rows)
        QTest::newRow(r.name) << QString::fromUtf8(r.lines) << QString::fromUtf8(r.key)
                              << QString::fromUtf8(r.expected) << r.number;
}

void TestIniFile::lettersAreNotTheirLowBytes() {
    QFETCH(QString, lines);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(int, number);
    const IniFile ini(QStringLiteral("x.ini"), cp("[S]\r\n" + lines + "\r\n"));
    QCOMPARE(ini.ReadString(u"S", key, QStringLiteral("DEF")), expected);
    QCOMPARE(ini.ReadInteger(u"S", key, -1), number);
}

void TestIniFile::namesIgnoreCaseCyrillicToo() {
    const IniFile ini(QStringLiteral("x.ini"),
                      cp(QStringLiteral("[ Команда Ёж ]\r\nКлюч=1\r\n[main]\r\namountq=12\r\n")));
    // Ё and ё are 16 apart in the code page (0xA8 and 0xB8), unlike А to Я, which are 32 from
    // their small letters, so folding case with one offset would miss them. The blanks inside the
    // brackets are no part of the name.
    QCOMPARE(ini.ReadInteger(u"команда ёЖ", u"КЛЮЧ", 0), 1);
    QCOMPARE(ini.ReadInteger(u"MAIN", u"AmountQ", 0), 12);
    QVERIFY(ini.SectionExists(u"КОМАНДА ЁЖ"));
}

void TestIniFile::firstSectionAndKeyWin() {
    // Later sections of the same name are not merged into the first: asking for k in A or a gives
    // 1, not the 4 from [a].
    const IniFile ini(QStringLiteral("x.ini"), "[A]\nk=1\nk=2\n[B]\nk=3\n[a]\nk=4\n");
    QCOMPARE(ini.ReadInteger(u"A", u"k", 0), 1);
    QCOMPARE(ini.ReadInteger(u"b", u"K", 0), 3);
    QCOMPARE(ini.ReadInteger(u"a", u"K", 0), 1);
    const IniFile unnamed(QStringLiteral("x.ini"), "[]\nk=5\n");
    QCOMPARE(unnamed.ReadInteger(u"", u"k", 0), 5);
}

void TestIniFile::writeKeepsEverythingElse() {
    const QByteArray before = "; settings\r\n"
                              "[Other]\r\n"
                              "X=1\r\n"
                              "\r\n"
                              "[Main]\n"
                              "AmountQ = 20\n"
                              "; keep me\n"
                              "Link=a\n"
                              "\n"
                              "[Tail]\r\n"
                              "Y=2";
    IniFile ini(QStringLiteral("x.ini"), before);
    // The key keeps the file's spelling, AmountQ, and the line its LF, but the blanks around the
    // equals sign go.
    ini.WriteString(u"main", u"amountq", u"12");
    // A new key goes right after the last key of its section, before the blank line that follows,
    // and gets CR LF even though its neighbours end in LF.
    ini.WriteString(u"Main", u"NumFirstQ", u"16");
    // Y=2 has no line end, so one must be added first or Z=3 would run on in the same line.
    ini.WriteString(u"Tail", u"Z", u"3");
    ini.WriteString(u"New", u"K", u"v");
    const QByteArray expected = "; settings\r\n"
                                "[Other]\r\n"
                                "X=1\r\n"
                                "\r\n"
                                "[Main]\n"
                                "AmountQ=12\n"
                                "; keep me\n"
                                "Link=a\n"
                                "NumFirstQ=16\r\n"
                                "\n"
                                "[Tail]\r\n"
                                "Y=2\r\n"
                                "Z=3\r\n"
                                "[New]\r\n"
                                "K=v\r\n";
    QCOMPARE(ini.ToBytes(), expected);
    QCOMPARE(ini.ReadInteger(u"MAIN", u"AMOUNTQ", 0), 12);
    QCOMPARE(ini.ReadString(u"new", u"k", QString()), QStringLiteral("v"));
}

void TestIniFile::writeCreatesFileAndSection() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    IniFile ini(path);
    // The file does not exist yet, and that counts as an empty one: the default is returned and
    // nothing is raised.
    QCOMPARE(ini.ReadInteger(u"Main", u"ComAmount", -1), -1);
    ini.WriteInteger(u"Main", u"ComAmount", 40);
    QCOMPARE(ini.ReadInteger(u"Main", u"ComAmount", -1), 40);
    ini.WriteString(u"Main", u"NameTournament", QStringLiteral("Кубок"));
    ini.WriteBool(u"Main", u"VisualSorted", false);
    ini.UpdateFile();
    QCOMPARE(
        TextFile::ReadAll(path),
        cp(QStringLiteral("[Main]\r\nComAmount=40\r\nNameTournament=Кубок\r\nVisualSorted=0\r\n")));
    const IniFile back(path);
    QCOMPARE(back.ReadString(u"Main", u"NameTournament", QString()), QStringLiteral("Кубок"));
}

void TestIniFile::writeFailureNamesThePath() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/s.ini"));
    // The folder in this path is not there. Opening and writing in memory still work, and the
    // error is first raised by UpdateFile.
    IniFile ini(path);
    ini.WriteInteger(u"Main", u"K", 1);
    try {
        ini.UpdateFile();
        QFAIL("no error raised");
    } catch (const EIniFileException& e) {
        // The path as the system writes it: backslashes on Windows.
        QCOMPARE(e.message(),
                 QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(path));
    }
}

void TestIniFile::everyByteRoundTrips() {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all.append(static_cast<char>(b));
    const QByteArray file = "[S]\r\nK=" + all + "\r\nraw " + all + "\r\n";
    IniFile ini(QStringLiteral("x.ini"), file);
    QCOMPARE(ini.ToBytes(), file);
    // Takes the value through a string and back to bytes, so each byte needs its own character,
    // even 0x98, which Windows-1251 leaves undefined.
    ini.WriteString(u"S", u"K2", ini.ReadString(u"S", u"K", QString()));
    QVERIFY(ini.ToBytes().contains("K2=" + all + "\r\n"));
    QCOMPARE(CodePage::Encode(CodePage::Decode(all)), all);
}

void TestIniFile::writesGoWhereTheyBelong_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("writes"); // section|key|value
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("first section of a name")
        << QByteArray("[A]\nk=1\n[B]\n[a]\nk=4\n") << QStringList{"a|K|5", "a|j|6"}
        << QByteArray("[A]\nk=5\nj=6\r\n[B]\n[a]\nk=4\n");
    QTest::newRow("first key of a name")
        << QByteArray("[A]\nk=1\nk=2\n") << QStringList{"A|k|3", "A|k|4"}
        << QByteArray("[A]\nk=4\nk=2\n");
    // The third write replaces x=1 where it stands, so the order stays x, y. Added lines end in CR
    // LF although this file uses bare CR.
    QTest::newRow("added keys in order, after the last key")
        << QByteArray("[A]\rk=1\r;c\r[B]\r") << QStringList{"A|x|1", "A|y|2", "A|x|3"}
        << QByteArray("[A]\rk=1\rx=3\r\ny=2\r\n;c\r[B]\r");
    QTest::newRow("empty section gets keys after its header")
        << QByteArray("[A]\r\n\r\n[B]") << QStringList{"A|k|1", "B|k|2"}
        << QByteArray("[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n");
    QTest::newRow("no line end at the end")
        << QByteArray("[A]\nk=1") << QStringList{"A|k|2", "N|x|1", "A|j|3", "N|y|2"}
        << QByteArray("[A]\nk=2\r\nj=3\r\n[N]\r\nx=1\r\ny=2\r\n");
    // The k=1 above any header belongs to no section, so writing to the empty name adds [] at the
    // end and leaves the first line alone.
    QTest::newRow("keys before any section stay text")
        << QByteArray("k=1\n") << QStringList{"|k|2"} << QByteArray("k=1\n[]\r\nk=2\r\n");
    QTest::newRow("empty file") << QByteArray() << QStringList{"S|k|1", "T|k|2", "S|j|3"}
                                << QByteArray("[S]\r\nk=1\r\nj=3\r\n[T]\r\nk=2\r\n");
}

void TestIniFile::writesGoWhereTheyBelong() {
    QFETCH(QByteArray, before);
    QFETCH(QStringList, writes);
    QFETCH(QByteArray, after);
    IniFile ini(QStringLiteral("x.ini"), before);
    for (const QString& w : std::as_const(writes)) {
        const QStringList p = w.split(u'|');
        ini.WriteString(p[0], p[1], p[2]);
        // Read back at once, since a later write in the same row may replace the value, as A|x|3
        // does with A|x|1.
        QCOMPARE(ini.ReadString(p[0], p[1], QString()), p[2]);
    }
    QCOMPARE(ini.ToBytes(), after);
    const IniFile back(QStringLiteral("x.ini"), after);
    for (const QString& w : std::as_const(writes)) {
        const QStringList p = w.split(u'|');
        if (!p[0].isEmpty() || before.isEmpty())
            QCOMPARE(back.ReadString(p[0], p[1], QString()), ini.ReadString(p[0], p[1], QString()));
    }
}

void TestIniFile::indexGrowsWithNamesOnly_data() {
    QTest::addColumn<QByteArray>("unit"); // '#' stands for a running number
    QTest::addColumn<int>("perByte");     // index bytes allowed per byte of the file
    QTest::addColumn<QString>("section"); // a look-up after reading, and what it gives
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Repeated names and lines that are no keys take no room in the index at all. The file
    // starts with an empty [A], so a later [A] is no first section of its name.
    QTest::newRow("one section over and over") << QByteArray("[A]\r\n1=1\r\n") << 0 << "a"
                                               << "1"
                                               << "none";
    QTest::newRow("bare CR line ends") << QByteArray("\r") << 0 << "A"
                                       << "1"
                                       << "none";
    QTest::newRow("blank and comment lines") << QByteArray("\n;#=1\n  \n") << 0 << "A"
                                             << "1"
                                             << "none";
    QTest::newRow("one key over and over") << QByteArray("k=#\r\n") << 0 << "A"
                                           << "K"
                                           << "0";
    // Distinct names: a few dozen bytes per name, in one table for the whole file.
    QTest::newRow("distinct sections") << QByteArray("[S#]\r\n#=1\r\n") << 8 << "s30000"
                                       << "30000"
                                       << "1";
    QTest::newRow("distinct keys") << QByteArray("#=x#\r\n") << 8 << "A"
                                   << "70000"
                                   << "x70000";
}

void TestIniFile::indexGrowsWithNamesOnly() {
    QFETCH(QByteArray, unit);
    QFETCH(int, perByte);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QByteArray file = "[A]\r\n";
    for (int n = 0; file.size() < (1 << 20); ++n)
        file += QByteArray(unit).replace('#', QByteArray::number(n));
    const qint64 before = liveBytes.load();
    // Sets the peak to what is in use now, with the file text already built, so earlier and higher
    // peaks do not count. The difference taken after the constructor is what reading added at its
    // highest, including memory it has freed again.
    peakBytes = before;
    const IniFile ini(QStringLiteral("x.ini"), file);
    const qint64 index = peakBytes.load() - before;
    // With perByte 0 the limit is 64 KiB for a file of 1 MiB; with 8 it is a little over 8 MiB.
    QVERIFY2(index <= perByte * file.size() + (64 << 10),
             qPrintable(QStringLiteral("the index took %1 bytes for %2 bytes of file")
                            .arg(index)
                            .arg(file.size())));
    // The look-up shows that the index is small because repeats are dropped, not because names
    // were missed.
    QCOMPARE(ini.ReadString(section, key, QStringLiteral("none")), value);
}

QTEST_APPLESS_MAIN(TestIniFile)
#include "test_inifile.moc"
