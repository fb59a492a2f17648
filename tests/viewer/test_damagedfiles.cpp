// Damaged and re-encoded tournament files: a file cut off early is named as such before it is
// read, a section that merely lacks keys reads as before, UTF-8 files read as UTF-8 (signs the
// code page lacks and all) while Windows-1251 words stay Windows-1251, a file in neither is
// named, and an autosave or recovery file with a count no table has is refused.
#include "CodePage.h"
#include "KeyScript.h"
#include "ModalHelper.h"
#include "TextFile.h"
#include "TourFormat.h"

#include <QDir>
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
    void foreignEncoding_data();
    void foreignEncoding();
    void loadNamesForeignEncoding();
    void ownFileWithImpossibleCount_data();
    void ownFileWithImpossibleCount();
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
    // Text in the code page that is also valid UTF-8 with Russian letters reads as UTF-8: the
    // price of reading UTF-8 files whole, and such text is what UTF-8 looks like read wrongly.
    QTest::newRow("Windows-1251 valid as UTF-8")
        << Fixture("cp1251-valid-utf8.tour") << "«й1»" << QStringList{"й1", "й2"} << QList<int>{}
        << QStringList{"1", "2"};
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
    QTest::addColumn<QString>("read"); // the text as the readers take it
    const QString sovaText = QStringLiteral("Name=Сова Ёжик\r\n");
    const QByteArray sova = sovaText.toUtf8();
    QTest::newRow("ASCII") << QByteArray("Name=Owls\r\n") << false << "Name=Owls\r\n";
    QTest::newRow("Russian in UTF-8") << sova << true << sovaText;
    QTest::newRow("Russian in Windows-1251") << CodePage::Encode(sovaText) << false << sovaText;
    QTest::newRow("BOM, Latin only")
        << QByteArray("\xEF\xBB\xBFName=Owls\r\n") << true << "Name=Owls\r\n";
    QTest::newRow("BOM, a sign the code page lacks")
        << QByteArray("\xEF\xBB\xBF") + QStringLiteral("Name=Сова ☺").toUtf8() << true
        << "Name=Сова ?";
    // One sign the code page lacks must not turn every Russian name into "Р’РµС‡РµСЂ".
    QTest::newRow("UTF-8 with a sign the code page lacks")
        << QStringLiteral("Name=Сова ☺").toUtf8() << true << "Name=Сова ?";
    QTest::newRow("UTF-8 with an emoji")
        << QStringLiteral("[Вечер 🎉]\r\nName=Вечер").toUtf8() << true
        << "[Вечер ??]\r\nName=Вечер"; // a '?' for each half of the pair
    QTest::newRow("UTF-8 with an Arabic letter")
        << QStringLiteral("Name=Сова ع").toUtf8() << true << "Name=Сова ?";
    QTest::newRow("one Cyrillic letter alone")
        << QStringLiteral("Name=Я").toUtf8() << true << "Name=Я";
    QTest::newRow("cut inside a character")
        << sova.first(sova.size() - 3) + "\xD0" << false
        << CodePage::Decode(sova.first(sova.size() - 3) + "\xD0");
    // "Рё" is "и" in UTF-8: a pair of Russian letters in Windows-1251, none in UTF-8.
    QTest::newRow("Windows-1251 pair that is one UTF-8 letter")
        << CodePage::Encode(u"Name=Рёв") << false << "Name=Рёв";
    QTest::newRow("Windows-1251 words that are valid UTF-8")
        << CodePage::Encode(u"Name=Рё Рё") << false << "Name=Рё Рё";
}

// UTF-8 with the mark, or when the whole file is valid UTF-8 and reads as at least as many
// Russian words that way.
void TestDamagedFiles::encodingRule() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QFETCH(QString, read);
    QCOMPARE(CodePage::IsUtf8Text(bytes), utf8);
    QByteArray kept;
    QCOMPARE(CodePage::Decode(TourFormat::InCodePage(bytes, kept)), read);
}

void TestDamagedFiles::foreignEncoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    const QString text = QStringLiteral("[File]\r\nVersion=2\r\n[Tournament]\r\nName=Сова\r\n");
    const QByteArray le(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray be = le;
    for (qsizetype i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    QTest::newRow("UTF-16 LE with its mark") << QByteArray("\xFF\xFE") + le << "UTF-16";
    QTest::newRow("UTF-16 BE with its mark") << QByteArray("\xFE\xFF") + be << "UTF-16";
    QTest::newRow("UTF-16 LE without a mark") << le << "UTF-16";
    QTest::newRow("UTF-16 BE without a mark") << be << "UTF-16";
    QTest::newRow("UTF-32 LE with its mark") << QByteArray("\xFF\xFE\0\0[\0\0\0", 8) << "UTF-32";
    QTest::newRow("Windows-1251") << CodePage::Encode(text) << "";
    QTest::newRow("UTF-8") << text.toUtf8() << "";
    // A block of zeros where a crash cut the file: damaged, but still the code page's text.
    QTest::newRow("zeros at the end")
        << CodePage::Encode(text) + QByteArray(64, '\0') + CodePage::Encode(text) << "";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestDamagedFiles::foreignEncoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QCOMPARE(CodePage::ForeignEncoding(bytes), encoding);
}

// Load names the encoding instead of calling the file one of another program.
void TestDamagedFiles::loadNamesForeignEncoding() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("utf16.tour"));
    QByteArray bytes;
    QFile complete(Fixture("complete.tour"));
    QVERIFY(complete.open(QIODevice::ReadOnly));
    const QString text = CodePage::Decode(complete.readAll());
    bytes = QByteArray("\xFF\xFE") +
            QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    TextFile::Replace(path, bytes);
    GameWindow w({"[Main]", "ComAmount=4", "AmountQ=10"});
    ModalHelper modals;
    modals.ThenChooseFile(path);
    FrmMain->findChild<QAction*>(QStringLiteral("NLoad"))->trigger();
    QCOMPARE(modals.seen.size(), 2u);
    QCOMPARE(Describe(modals.seen[1]),
             Describe(NoteBox(QStringLiteral("Чтение результатов не произведено"),
                              QStringLiteral("Файл записан в кодировке UTF-16, а читаются файлы "
                                             "только в Windows-1251 и UTF-8. Сохраните его в "
                                             "редакторе в одной из них."))));
}

void TestDamagedFiles::ownFileWithImpossibleCount_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("count");
    for (const int count : {10000, 256, -1}) {
        QTest::addRow("offer at start, %d", count) << "offer" << count;
        QTest::addRow("restore, %d", count) << "NRestore" << count;
    }
}

// "ComAmount=10000" would read as 16 teams and 256 as none; the program never writes either.
void TestDamagedFiles::ownFileWithImpossibleCount() {
    QFETCH(QString, command);
    QFETCH(int, count);
    QFile complete(Fixture("complete.tour"));
    QVERIFY(complete.open(QIODevice::ReadOnly));
    QByteArray bytes = complete.readAll();
    QVERIFY(bytes.contains("ComAmount=4\r\n"));
    bytes.replace("ComAmount=4\r\n", "ComAmount=" + QByteArray::number(count) + "\r\n");
    GameWindow w({"[Main]", "ComAmount=4", "AmountQ=10"});
    const QStringList before = Row(1, 0, 5);
    TextFile::Replace(TFrmMain::RecoveryPath(), bytes);
    ModalHelper modals;
    if (command == u"offer") {
        modals.ThenPress(QMessageBox::Yes);
        FrmMain->OfferRecovery();
    } else
        FrmMain->findChild<QAction*>(command)->trigger();
    QFile::remove(TFrmMain::RecoveryPath());
    QVERIFY(!modals.seen.empty());
    QCOMPARE(Describe(modals.seen.back()),
             Describe(NoteBox(QStringLiteral("Чтение результатов не произведено"),
                              QStringLiteral("Файл %1 повреждён: в нём записано команд — %2, а "
                                             "таблица вмещает от 0 до 255. Таблица из него не "
                                             "восстановлена.")
                                  .arg(QDir::toNativeSeparators(TFrmMain::RecoveryPath()))
                                  .arg(count))));
    QCOMPARE(Row(1, 0, 5), before);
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
