// Damaged and re-encoded tournament files: a file cut off early is named as such before it is
// read, a section that merely lacks keys reads as before, and UTF-8 files read as UTF-8 while a
// Windows-1251 file stays Windows-1251 even where its bytes happen to be valid UTF-8.
#include "CodePage.h"
#include "KeyScript.h"
#include "ModalHelper.h"
#include "TextFile.h"
#include "TourFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Absolute on Windows too: the build's data folder is a Linux path there, which a file dialog
// would take as relative to its own folder.
QString Fixture(const char* name) {
    return QFileInfo(QStringLiteral(TEST_DATA_DIR "/damaged/") + QString::fromLatin1(name))
        .absoluteFilePath();
}

QStringList Names(const TourData& tour) {
    QStringList out;
    for (const TourTeam& t : tour.Teams)
        out << t.Name;
    return out;
}

const QString Incomplete = QStringLiteral(
    "Файл неполон: у 2 команд из 4 нет результатов (Кот учёный, Лис). Загрузить всё равно?");

} // namespace

class TestDamagedFiles : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        WriteSettings({});
        QFile::remove(AutosavePath());
    }

    void reading_data();
    void reading();
    void encodingRule_data();
    void encodingRule();
    void incompleteText_data();
    void incompleteText();
    void loadAsksBeforeReadingCutFile_data();
    void loadAsksBeforeReadingCutFile();
};

void TestDamagedFiles::reading_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("teams");
    QTest::addColumn<QList<int>>("withoutSection");
    QTest::addColumn<QStringList>("numbers");
    const QStringList four{"Сова", "Ёжики", "Кот учёный", "Лис"};
    QTest::newRow("complete") << Fixture("complete.tour") << "Кубок города" << four << QList<int>{}
                              << QStringList{"11", "12", "13", "14"};
    // Cut inside the second team's section: it keeps its marks, its number is gone, and the
    // two teams after it have no section at all.
    QTest::newRow("cut off") << Fixture("truncated.tour") << "Кубок города" << four
                             << QList<int>{3, 4} << QStringList{"11", "ERROR", "ERROR", "ERROR"};
    // Sections without some keys read as the defaults, as hand-made files expect.
    QTest::newRow("lacking keys") << Fixture("lacking-keys.tour") << "Кубок города" << four
                                  << QList<int>{} << QStringList{"11", "12", "13", "ERROR"};
    QTest::newRow("UTF-8 with BOM") << Fixture("utf8-bom.tour") << "Кубок города" << four
                                    << QList<int>{} << QStringList{"11", "12", "13", "14"};
    QTest::newRow("UTF-8") << Fixture("utf8.tour") << "Кубок города" << four << QList<int>{}
                           << QStringList{"11", "12", "13", "14"};
    QTest::newRow("Windows-1251 valid as UTF-8")
        << Fixture("cp1251-valid-utf8.tour") << "В«Р№1В»" << QStringList{"Р№1", "Р№2"}
        << QList<int>{} << QStringList{"1", "2"};
}

void TestDamagedFiles::reading() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QStringList, teams);
    QFETCH(QList<int>, withoutSection);
    QFETCH(QStringList, numbers);
    const QByteArray bytes = TextFile::ReadAll(file);
    QVERIFY(!bytes.isEmpty());
    TourData tour;
    QCOMPARE(TourFormat::Read(bytes, TourFormat::ReadPart::Whole, tour),
             TourFormat::ReadStatus::Read);
    QCOMPARE(tour.Name, name);
    QCOMPARE(Names(tour), teams);
    QCOMPARE(QList<int>(tour.TeamsWithoutSection.begin(), tour.TeamsWithoutSection.end()),
             withoutSection);
    QStringList read;
    for (const TourTeam& t : tour.Teams)
        read << t.Number;
    QCOMPARE(read, numbers);
    // The converter finds the same teams without sections.
    QByteArray kept;
    const TourFormat::Index index(TourFormat::InCodePage(bytes, kept));
    QCOMPARE(TourFormat::TeamsWithoutSection(index).size(), std::size_t(withoutSection.size()));
}

void TestDamagedFiles::encodingRule_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    const QByteArray sova = QStringLiteral("Name=Сова Ёжик\r\n").toUtf8();
    QTest::newRow("ASCII") << QByteArray("Name=Owls\r\n") << false;
    QTest::newRow("Russian in UTF-8") << sova << true;
    QTest::newRow("Russian in Windows-1251") << CodePage::Encode(u"Name=Сова Ёжик\r\n") << false;
    QTest::newRow("BOM, Latin only") << QByteArray("\xEF\xBB\xBFName=Owls\r\n") << true;
    QTest::newRow("BOM, a sign the code page lacks")
        << QByteArray("\xEF\xBB\xBF") + QStringLiteral("Name=Сова ☺").toUtf8() << true;
    // Valid UTF-8, but a sign Windows-1251 cannot hold: not a file the viewer wrote.
    QTest::newRow("UTF-8 with a sign the code page lacks")
        << QStringLiteral("Name=Сова ☺").toUtf8() << false;
    QTest::newRow("one Cyrillic letter alone ties") << QStringLiteral("Name=Я").toUtf8() << false;
    QTest::newRow("cut inside a character") << sova.first(sova.size() - 3) + "\xD0" << false;
    // "Рё" is "и" in UTF-8: a pair of Russian letters in Windows-1251, none in UTF-8.
    QTest::newRow("Windows-1251 pair that is one UTF-8 letter")
        << CodePage::Encode(u"Name=Рёв") << false;
}

// UTF-8 only with the mark, or when the whole file is valid UTF-8 of characters the code page
// holds and reads as more Russian words that way.
void TestDamagedFiles::encodingRule() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QCOMPARE(CodePage::IsUtf8Text(bytes), utf8);
    if (utf8)
        QVERIFY(!CodePage::FromUtf8(bytes).startsWith("\xEF\xBB\xBF"));
}

void TestDamagedFiles::incompleteText_data() {
    QTest::addColumn<int>("missing");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "Файл неполон: у 1 команды из 60 нет результатов (T1). Да?";
    QTest::newRow("11") << 11
                        << "Файл неполон: у 11 команд из 60 нет результатов (T1, T2, T3, T4, T5 "
                           "и ещё 6). Да?";
    QTest::newRow("21") << 21
                        << "Файл неполон: у 21 команды из 60 нет результатов (T1, T2, T3, T4, T5 "
                           "и ещё 16). Да?";
    QTest::newRow("35") << 35
                        << "Файл неполон: у 35 команд из 60 нет результатов (T1, T2, T3, T4, T5 "
                           "и ещё 30). Да?";
}

void TestDamagedFiles::incompleteText() {
    QFETCH(int, missing);
    QFETCH(QString, text);
    std::vector<QString> names;
    for (int i = 1; i <= missing; ++i)
        names.push_back(QStringLiteral("T%1").arg(i));
    QCOMPARE(TourFormat::IncompleteFileText(names, 60, QStringLiteral("Да?")), text);
}

void TestDamagedFiles::loadAsksBeforeReadingCutFile_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("yes");
    for (const char* command : {"NLoad", "NProdolz"}) {
        QTest::addRow("%s, yes", command) << command << true;
        QTest::addRow("%s, no", command) << command << false;
    }
}

// No leaves the table as it was; Yes reads the file with the defaults for what is missing.
void TestDamagedFiles::loadAsksBeforeReadingCutFile() {
    QFETCH(QString, command);
    QFETCH(bool, yes);
    GameWindow w({"[Main]", "ComAmount=4", "AmountQ=10"});
    ModalHelper modals;
    modals.ThenChooseFile(Fixture("complete.tour"));
    FrmMain->findChild<QAction*>(QStringLiteral("NLoad"))->trigger();
    modals.seen.clear();

    modals.ThenChooseFile(Fixture("truncated.tour"));
    modals.ThenPress(yes ? QMessageBox::Yes : QMessageBox::No);
    FrmMain->findChild<QAction*>(command)->trigger();
    QCOMPARE(modals.seen.size(), 3u);
    QCOMPARE(Describe(modals.seen[1]),
             Describe(QuestionBox(QStringLiteral("Неполный файл"), Incomplete)));
    if (!yes) {
        QCOMPARE(Describe(modals.seen[2]),
                 Describe(NoteBox(QStringLiteral("Отклонено пользователем"),
                                  QStringLiteral("Чтение резуьтатов НЕ произведено"))));
        QCOMPARE(Row(3, 1, 5), (QStringList{"13", "Кот учёный", "X", "X", "X"}));
        return;
    }
    QCOMPARE(Describe(modals.seen[2]),
             Describe(NoteBox(QStringLiteral("Хорошая новость"),
                              QStringLiteral("Чтение результатов произведено успешно"))));
    QCOMPARE(Row(3, 1, 5), (QStringList{"ERROR", "Кот учёный", "", "", ""}));
    QCOMPARE(Cell(FrmMain->Kernel().TotalCol, 4), QStringLiteral("ERROR"));
}

QTEST_MAIN(TestDamagedFiles)
#include "test_damagedfiles.moc"
