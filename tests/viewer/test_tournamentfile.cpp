// Tournament files through the File menu commands: Save, Load, Continue and Exit, their
// dialogs and messages, and the files they leave.
#include "IniFile.h"
#include "ModalHelper.h"
#include "TestFiles.h"
#include "TextFile.h"
#include "TourFormat.h"
#include "ViewerFixture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

// kGood and kNotRead are box titles, the others message texts. They are compared letter for letter
// with what the program shows, so a change of wording there has to be repeated here, spelling
// included.
const QString kGood = QStringLiteral("Хорошая новость");
const QString kSaved = QStringLiteral("Сохранение произведено успешно");
const QString kRead = QStringLiteral("Чтение результатов произведено успешно");
const QString kVersion =
    QStringLiteral("Фаил имеет более новую версию, либо не является файлом приложения");
const QString kNotRead = QStringLiteral("Чтение результатов не произведено");

// Save asks for a name to save under, Load and Continue for a file to open.
const SeenModal kSaveDlg = FileDialog(QStringLiteral("SaveDlg"), QStringLiteral("Save As"));
const SeenModal kOpenDlg = FileDialog(QStringLiteral("OpenDlg"), QStringLiteral("Open"));

// Lines of a team section: marks "1"/"0" from `marks`, then the four values.
QStringList TeamSection(const QString& name, const QString& marks, const QStringList& values) {
    // TeamSection("A", "11", {"5", "2", "2", "0"}) gives [A], 1=1, 2=1, Number=5, Amount=2,
    // AllAmount=2, Rating=0. `values` must hold four entries, since they are taken by index
    // without a check.
    QStringList out{u'[' + name + u']'};
    for (int q = 0; q < marks.size(); ++q)
        out << QStringLiteral("%1=%2").arg(q + 1).arg(marks[q]);
    out << "Number=" + values[0] << "Amount=" + values[1] << "AllAmount=" + values[2]
        << "Rating=" + values[3];
    return out;
}

// Tests cut this list by position, so the order of the lines matters: mid(2) drops the whole
// [File] section, index 6 is ComAmount and the last line is QAmount.
QStringList Header(int teams, int questions, const QString& name = QStringLiteral("Кубок")) {
    return {"[File]",
            "FileVersion=2",
            "[Tournament]",
            "Name=" + name,
            "Complementary=Тур",
            "Link=site",
            QStringLiteral("ComAmount=%1").arg(teams),
            QStringLiteral("QAmount=%1").arg(questions)};
}

// Layout, captions, carried totals and all cells, to show that a refused command changed
// nothing.
QStringList Snapshot(TFrmMain* w) {
    // Seven entries come before the table rows, so table row r stands at index 7 + r.
    // restoreFromAutosave relies on that offset; an entry added here shifts it.
    QStringList carried;
    for (const qint32 t : FrmMain->Kernel().CarriedTotals)
        carried << QString::number(t);
    QStringList out{w->Label1->text(),
                    w->Label2->text(),
                    w->Label3->text(),
                    QString::number(FrmMain->Kernel().TeamCount),
                    QString::number(FrmMain->Kernel().QuestionCount),
                    QString::number(FrmMain->Kernel().RatingCol),
                    carried.join(u' ')};
    // Starts at row 0, so the column headings are compared as well as the teams.
    for (int r = 0; r < w->Cells().RowCount(); ++r)
        out << Row(r, 0, w->Cells().ColCount() - 1).join(u'|');
    return out;
}

// Team name -> total, whatever order the rows are in.
QMap<QString, QString> Totals() {
    // Needed because counting may reorder the rows. Teams with equal names would collapse into one
    // entry, the lower row winning, so tests that use this give their teams different names.
    QMap<QString, QString> out;
    for (int r = 1; r <= FrmMain->Kernel().TeamCount; ++r)
        out.insert(Cell(2, r), Cell(FrmMain->Kernel().TotalCol, r));
    return out;
}

// The row of the team named `name`, 0 when there is none.
int RowOf(const QString& name) {
    // Row 0 holds the headings and teams start at row 1, which leaves 0 free to mean that no row
    // matched.
    for (int r = 1; r <= FrmMain->Kernel().TeamCount; ++r)
        if (Cell(2, r) == name)
            return r;
    return 0;
}

// Another existing file than the last one saved or loaded is replaced after the dialog's
// question, answered Yes and left out of the record.
void Save(TFrmMain* w, ModalHelper& modal, const QString& path) {
    // The answers are queued before the command is called, in the order in which its dialogs
    // appear: first the file name, then the overwrite question.
    modal.ThenChooseFile(path);
    // Worked out before the command runs, because the save itself creates the file and makes it
    // the last one used. Asked afterwards, both conditions would describe the new state.
    const bool asks = QFileInfo::exists(path) && !w->IsLastFile(path);
    if (asks)
        modal.ThenPress(QMessageBox::Yes);
    // The file dialog is recorded at index `before` and the overwrite question at `before` + 1.
    // With that one erased, a save leaves the same record, dialog and result box, whether or not
    // the file existed.
    const std::size_t before = modal.seen.size();
    w->NSaveClick();
    if (asks && modal.seen.size() > before + 1)
        modal.seen.erase(modal.seen.begin() + std::ptrdiff_t(before + 1));
}
// A changed table brings the question whether to save it first: answered No, and left out of
// the record, which these tests compare without it (test_unsaved checks the question itself).
void AfterSaveQuestion(TFrmMain* w, ModalHelper& modal, const std::function<void()>& answer,
                       void (TFrmMain::*command)()) {
    // Read before the command, which may replace the table and with it the answer.
    const bool asks = w->TableChanged();
    if (asks)
        modal.ThenPress(QMessageBox::No);
    // Queues the answers for the command's own dialogs. It has to run after the No above, since
    // the save question comes up before any file dialog; a command without dialogs of its own
    // passes an empty function.
    answer();
    const std::size_t before = modal.seen.size();
    (w->*command)();
    // The save question is the first box the command shows, hence index `before` itself and not
    // the one after it as in Save. The size check keeps erase within the record when nothing was
    // shown.
    if (asks && modal.seen.size() > before)
        modal.seen.erase(modal.seen.begin() + std::ptrdiff_t(before));
}
void Load(TFrmMain* w, ModalHelper& modal, const QString& path) {
    AfterSaveQuestion(
        w, modal, [&] { modal.ThenChooseFile(path); }, &TFrmMain::NLoadClick);
}
void Continue(TFrmMain* w, ModalHelper& modal, const QString& path) {
    AfterSaveQuestion(
        w, modal, [&] { modal.ThenChooseFile(path); }, &TFrmMain::NProdolzClick);
}

} // namespace

// Each test writes the settings, builds a window from them, types into cells and runs File
// commands with dialog answers queued in a ModalHelper. It then compares the recorded dialogs, the
// table and the files. The tests share the global FrmMain, the settings file, the autosave and one
// temporary directory, so init and cleanup reset the first three, while files in the directory
// stay from test to test and from data row to data row.
class TestTournamentFile : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(dir_.isValid());
        // A leftover autosave would give the restore tests something to read and would hide a
        // count that failed to write one.
        QFile::remove(AutosavePath());
    }
    void cleanup() {
        // The window belongs to a local of the test function and is gone by now, so the global
        // pointer would otherwise dangle until the next window is made.
        FrmMain = nullptr;
        // Leaves the settings without entries, so tests that write none of their own are laid out
        // from the defaults, 40 teams among them.
        WriteSettings({});
        QFile::remove(AutosavePath());
    }

    void saveWritesSectionsInOrder();
    void saveAndLoadRoundTrip();
    void unreadableFilesAreRefused_data();
    void unreadableFilesAreRefused();
    void impossibleFilesAreRefusedUnread_data();
    void impossibleFilesAreRefusedUnread();
    void questionCountsTheTableCannotHold_data();
    void questionCountsTheTableCannotHold();
    void cancelledDialogs();
    void continuedTourKeepsTotals_data();
    void continuedTourKeepsTotals();
    void restoreFromAutosave_data();
    void restoreFromAutosave();
    void restoreMenuItem();
    void continueKeepsQuestionsAndEmptiesMarks();
    void continueWithMoreTeams();
    void missingTeamCount();
    void saveOverLargerFile();
    void badTeamNamesAreRefused_data();
    void badTeamNamesAreRefused();
    void failedSaveKeepsEarlierFile();
    void threeToursKeepRunningTotals();
    void dialogsRememberNames();
    void exitEmptiesOnlyTheAutosave(); // last: it ends the application's event loop

private:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // One directory for the whole run, deleted together with the test object. A test that needs a
    // file to be absent has to remove it or use a name of its own.
    QTemporaryDir dir_;
};

void TestTournamentFile::saveWritesSectionsInOrder() {
    // With ten questions the columns are: 0 place, 1 number, 2 name, 3 to 12 questions, 13 tour
    // sum, 14 total, 15 rating. NumFirstQ=16 changes the headings, while the keys in the file
    // still run from 1 to 10.
    WriteSettings({"[Main]", "ComAmount=3", "AmountQ=10", "NumFirstQ=16", "NameTournament=Кубок",
                   "Complementary=Тур", "Link=site"});
    auto w = NewMainWindow();
    SetCell(1, 1, "11");
    SetCell(2, 1, QStringLiteral("Ёжики"));
    // Whatever is typed in a question cell counts as a mark, even a space or "0". Columns 3 and 12
    // are questions 1 and 10, which gives the marks 1000000001 expected below.
    SetCell(3, 1, " ");
    SetCell(12, 1, "0");
    SetCell(2, 2, "B");
    SetCell(2, 3, "C");
    // Column 14 is the total. The text is expected back unchanged as AllAmount, so saving neither
    // parses nor recomputes this cell.
    SetCell(14, 3, "typed");
    ModalHelper modal;
    Save(w.get(), modal, Path("t.tour"));
    QCOMPARE(DescribeAll(modal.seen), DescribeAll({kSaveDlg, NoteBox(kGood, kSaved)}));
    QCOMPARE(modal.Messages()[0].icon, QMessageBox::NoIcon);
    QCOMPARE(modal.Messages()[0].buttons, 1);
    const QStringList expected =
        Header(3, 10) + QStringList{"[Commands]", QStringLiteral("1=Ёжики"), "2=B", "3=C"} +
        TeamSection(QStringLiteral("Ёжики"), "1000000001", {"11", "0", "0", "0"}) +
        TeamSection("B", "0000000000", {"", "0", "0", "0"}) +
        TeamSection("C", "0000000000", {"", "0", "typed", "0"});
    // The file ends with a line break, so split returns one more empty string after the last line.
    // Comparing the complete list also shows that no blank lines stand between sections.
    QCOMPARE(CodePage::Decode(TextFile::ReadAll(Path("t.tour"))).split(QStringLiteral("\r\n")),
             expected + QStringList{""});
}

void TestTournamentFile::saveAndLoadRoundTrip() {
    WriteSettings({"[Main]", "ComAmount=4", "AmountQ=3", "NameTournament=Кубок \"Осень\""});
    auto w = NewMainWindow();
    // Number, name and three marks for each team. The space and the "-" are marks too, and a team
    // called File has the same section name as the format's own [File], yet its marks must come
    // back.
    const std::vector<QStringList> rows{{"1", "Alpha", "+", "", " "},
                                        {"2", QStringLiteral("Бета"), "", "", "-"},
                                        {"", "File", "x", "x", "x"},
                                        {"44", "D", "", "", ""}};
    for (int r = 1; r <= 4; ++r)
        for (int c = 0; c < 5; ++c)
            SetCell(c + 1, r, rows[std::size_t(r - 1)][c]);
    w->Image1Click(); // sums, ranking and the autosave
    // Taken after counting, so the rows are in ranked order. The file stores a mark just as 1 or 0
    // and Load shows it as "X", hence the replacement of whatever was typed.
    QStringList saved;
    for (int r = 1; r <= 4; ++r) {
        QStringList row = Row(r, 0, 8);
        for (int c = 3; c <= 5; ++c)
            if (!row[c].isEmpty())
                row[c] = QStringLiteral("X");
        saved << row.join(u'|');
    }
    ModalHelper modal;
    Save(w.get(), modal, Path("round.tour"));

    // Another layout and other captions first, so that Load has everything to bring back.
    WriteSettings({"[Main]", "ComAmount=2", "AmountQ=12", "NameTournament=Другой"});
    // Lays the same window out again from the settings just written: 2 teams and 12 questions,
    // which Load must turn back into 4 and 3.
    w->InitMainWindow();
    Load(w.get(), modal, Path("round.tour"));
    QCOMPARE(DescribeAll(modal.seen),
             DescribeAll({kSaveDlg, NoteBox(kGood, kSaved), kOpenDlg, NoteBox(kGood, kRead)}));
    QCOMPARE(w->Label1->text(), QStringLiteral("Кубок \"Осень\""));
    // The settings held no Complementary line; the caption shown in its place has to survive the
    // file like any other.
    QCOMPARE(w->Label2->text(), QStringLiteral("ERROR"));
    QCOMPARE(int(FrmMain->Kernel().TeamCount), 4);
    QCOMPARE(int(FrmMain->Kernel().QuestionCount), 3);
    // Three questions plus six fixed columns: place, number, name, tour sum, total and rating.
    QCOMPARE(w->Cells().ColCount(), 9);
    QStringList loaded;
    for (int r = 1; r <= 4; ++r)
        loaded << Row(r, 0, 8).join(u'|');
    QCOMPARE(loaded, saved);
    // Loading sizes the weights to the file's three questions and leaves them at zero, although
    // the table it brings back had been counted.
    QCOMPARE(FrmMain->Kernel().QuestionWeights, (std::vector<quint8>{0, 0, 0}));
    // Both files hold the same table.
    QCOMPARE(TextFile::ReadAll(Path("round.tour")), TextFile::ReadAll(AutosavePath()));
}

void TestTournamentFile::unreadableFilesAreRefused_data() {
    QTest::addColumn<QStringList>("lines"); // empty: no file at all
    QTest::addColumn<bool>("accepted");
    // mid(2) drops [File] and FileVersion, so each row can put its own version lines in front of
    // an otherwise good file.
    const QStringList rest = Header(1, 2).mid(2) + QStringList{"[Commands]", "1=A"} +
                             TeamSection("A", "11", {"5", "2", "2", "0"});
    QTest::newRow("version 1") << QStringList{"[File]", "FileVersion=1"} + rest << true;
    // Section and key are matched without regard to case, spaces around the equals sign are
    // ignored and quotes around the value are removed.
    QTest::newRow("version 2") << QStringList{"[file]", "fileversion = \"2\""} + rest << true;
    QTest::newRow("version 0") << QStringList{"[File]", "FileVersion=0"} + rest << false;
    QTest::newRow("version 3") << QStringList{"[File]", "FileVersion=3"} + rest << false;
    QTest::newRow("no File section") << rest << false;
    QTest::newRow("version no number") << QStringList{"[File]", "FileVersion=2a"} + rest << false;
    QTest::newRow("no file") << QStringList{} << false;
    // Here [File] follows 301 other characters on the same line, so it does not open a section and
    // no version is found.
    QTest::newRow("binary") << QStringList{QString(300, QChar(0xFF)) + QChar(0) + "[File]"}
                            << false;
}

void TestTournamentFile::unreadableFilesAreRefused() {
    QFETCH(QStringList, lines);
    QFETCH(bool, accepted);
    const QString path = Path("v.tour");
    // The directory outlives the data rows, so without this the "no file" row would find the file
    // written by the row before it.
    QFile::remove(path);
    if (!lines.isEmpty())
        WriteCp1251Lines(path, lines);
    // Both commands must judge the file alike. Each pass gets a new window, so the second does not
    // start from what the first one loaded.
    for (const bool viaContinue : {false, true}) {
        WriteSettings({"[Main]", "ComAmount=3", "AmountQ=4", "NameTournament=Было"});
        auto w = NewMainWindow();
        // Gives a refused command something to lose. It also makes the table changed, so the save
        // question comes up and the helper answers it.
        SetCell(2, 1, "Old");
        SetCell(3, 2, "+");
        const QStringList before = Snapshot(w.get());
        ModalHelper modal;
        viaContinue ? Continue(w.get(), modal, path) : Load(w.get(), modal, path);
        if (accepted) {
            QCOMPARE(DescribeAll(modal.seen), DescribeAll({kOpenDlg, NoteBox(kGood, kRead)}));
            QCOMPARE(Row(1, 1, 2), (QStringList{"5", "A"}));
            QCOMPARE(w->Label1->text(), QStringLiteral("Кубок"));
            continue;
        }
        QCOMPARE(DescribeAll(modal.seen), DescribeAll({kOpenDlg, NoteBox(kNotRead, kVersion)}));
        // Nothing typed is lost: cells, captions, counts and layout all stay.
        QCOMPARE(Snapshot(w.get()), before);
    }
}

void TestTournamentFile::impossibleFilesAreRefusedUnread_data() {
    QTest::addColumn<QString>("command"); // load, continue, restore, start (the settings file)
    QTest::addColumn<QString>("kind");    // huge (sparse, one byte past the limit), folder
    QTest::newRow("load, huge") << "load"
                                << "huge";
    QTest::newRow("continue, huge") << "continue"
                                    << "huge";
    QTest::newRow("restore, huge") << "restore"
                                   << "huge";
    QTest::newRow("restore, a folder") << "restore"
                                       << "folder";
    QTest::newRow("settings, huge") << "start"
                                    << "huge";
}

// A file larger than any the programs write, or no file at all, is refused unread with the
// error box naming it; the table stays as it was (at start: laid out from the defaults).
void TestTournamentFile::impossibleFilesAreRefusedUnread() {
    QFETCH(QString, command);
    QFETCH(QString, kind);
    const bool start = command == QLatin1String("start");
    const QString path = command == QLatin1String("restore") ? AutosavePath()
                         : start                             ? SettingsPath()
                                                             : Path("impossible.tour");
    // The settings file and tournament files have separate limits, and the message expected below
    // quotes the one that applies.
    const qint64 limit = start ? IniFile::MaxFileBytes : TourFormat::MaxFileBytes;
    WriteSettings({"[Main]", "ComAmount=3", "AmountQ=4", "NameTournament=Было"});
    // The path may be the settings file or the autosave, which later tests use as well, so it has
    // to go even when a check fails and returns early. One of the two calls does nothing,
    // depending on whether a file or a folder was made.
    auto removeIt = qScopeGuard([&] {
        QFile::remove(path);
        QDir().rmdir(path);
    });
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile huge(path);
        // For the settings case this path is the file just written above. Truncating it discards
        // ComAmount=3, which is why 40 teams are expected later.
        QVERIFY(huge.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Sets the length without writing any data, so even a large limit costs little time. One
        // byte over is the smallest size that must be refused.
        QVERIFY(huge.resize(limit + 1));
    }
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString message =
        kind == QLatin1String("folder")
            ? QStringLiteral("«%1» не прочитан: это не файл").arg(shown)
            : QStringLiteral("Файл «%1» не прочитан: его размер %2 байт, а такие файлы не бывают "
                             "больше %3 байт")
                  .arg(shown)
                  .arg(limit + 1)
                  .arg(limit);
    // Created before the window because in the settings case the error box appears while the
    // window is being made, and the helper must already be there to record and close it.
    ModalHelper modal;
    auto w = NewMainWindow();
    if (start) {
        QCOMPARE(DescribeAll(modal.seen),
                 DescribeAll({ErrorBox(QCoreApplication::applicationName(), message)}));
        QCOMPARE(int(FrmMain->Kernel().TeamCount), 40); // the defaults, not the file's 3
        QCOMPARE(w->Cells().RowCount(), 41);
        return;
    }
    SetCell(2, 1, "Old");
    SetCell(3, 2, "+");
    const QStringList before = Snapshot(w.get());
    if (command == QLatin1String("load"))
        Load(w.get(), modal, path);
    else if (command == QLatin1String("continue"))
        Continue(w.get(), modal, path);
    else
        AfterSaveQuestion(
            w.get(), modal, [] {}, &TFrmMain::NRestoreClick);
    // Restore reads a fixed path and shows no file dialog, so its record is the error box alone;
    // the other two commands show the open dialog first.
    std::vector<SeenModal> expected{ErrorBox(QCoreApplication::applicationName(), message)};
    if (command != QLatin1String("restore"))
        expected.insert(expected.begin(), kOpenDlg);
    QCOMPARE(DescribeAll(modal.seen), DescribeAll(expected));
    QCOMPARE(Snapshot(w.get()), before);
}

void TestTournamentFile::questionCountsTheTableCannotHold_data() {
    QTest::addColumn<QString>("qamount");
    // The count as the message shows it, with just the low eight bits kept: 256 becomes 0 and -1
    // becomes 255. 251 fits in eight bits but is above the 250 questions the table holds.
    QTest::addColumn<int>("shown");
    QTest::newRow("0") << "QAmount=0" << 0;
    // The row puts an empty line where QAmount would stand, and an absent count is treated like 0.
    QTest::newRow("missing") << "" << 0;
    QTest::newRow("251") << "QAmount=251" << 251;
    QTest::newRow("256 keeps 0") << "QAmount=256" << 0;
    QTest::newRow("-1 keeps 255") << "QAmount=-1" << 255;
}

void TestTournamentFile::questionCountsTheTableCannotHold() {
    QFETCH(QString, qamount);
    QFETCH(int, shown);
    QStringList lines = Header(1, 1, QStringLiteral("Новый"));
    // QAmount is the last header line; it is taken off so that the row's own version can stand in
    // its place.
    lines.removeLast();
    lines << qamount << "[Commands]"
          << "1=A";
    WriteCp1251Lines(Path("q.tour"), lines);
    WriteSettings({"[Main]", "ComAmount=3", "AmountQ=4", "NameTournament=Было"});
    auto w = NewMainWindow();
    ModalHelper modal;
    w->ClearTeamRows();
    const QStringList before = Snapshot(w.get());
    Load(w.get(), modal, Path("q.tour"));
    const QString text = QStringLiteral("Число вопросов в файле (%1) не подходит: таблица вмещает "
                                        "от 1 до 250 вопросов.")
                             .arg(shown);
    QCOMPARE(DescribeAll(modal.seen), DescribeAll({kOpenDlg, NoteBox(kNotRead, text)}));
    QCOMPARE(Snapshot(w.get()), before);
    // Continue takes no question count from the file, so the same file continues well, once
    // the operator agrees to read a file whose teams 2 and 3 have no section.
    modal.ThenChooseFile(Path("q.tour"));
    // The answers are used in order: the file first, then agreement to read it. A save question in
    // between would take the first answer, so this step depends on the table having no changes
    // after the refused Load.
    modal.ThenPress(QMessageBox::Yes);
    w->NProdolzClick();
    // Just the last box is compared, because the question answered with Yes is in the record too.
    QCOMPARE(Describe(modal.Messages().back()), Describe(NoteBox(kGood, kRead)));
    QCOMPARE(int(FrmMain->Kernel().QuestionCount), 4);
    QCOMPARE(w->Label1->text(), QStringLiteral("Новый"));
}

void TestTournamentFile::cancelledDialogs() {
    // A tour continued from a counted one, with marks typed since: carried totals, captions,
    // sums and marks all have something to lose.
    WriteCp1251Lines(Path("c.tour"), Header(2, 2, QStringLiteral("Тур 1")) +
                                         QStringList{"[Commands]", "1=A", "2=B"} +
                                         TeamSection("A", "11", {"7", "2", "9", "1"}) +
                                         TeamSection("B", "00", {"8", "0", "4", "0"}));
    WriteSettings({"[Main]", "ComAmount=3", "AmountQ=2"});
    auto w = NewMainWindow();
    ModalHelper modal;
    // Takes the AllAmount values 9 and 4 as carried totals, which the check below confirms before
    // anything is cancelled.
    Continue(w.get(), modal, Path("c.tour"));
    SetCell(3, 1, "+");
    SetCell(4, 2, "+");
    // Taken after typing but before counting, so the marks and the sums do not match yet. A
    // cancelled command that recounted the table would show up as a difference.
    const QStringList before = Snapshot(w.get());
    QCOMPARE(FrmMain->Kernel().CarriedTotals, (std::vector<qint32>{9, 4}));
    // Drops the dialogs of the Continue above, so the comparison at the end covers the three
    // cancelled commands alone.
    modal.seen.clear();
    modal.ThenCancel();
    w->NSaveClick();
    QCOMPARE(Snapshot(w.get()), before);
    AfterSaveQuestion(
        w.get(), modal, [&] { modal.ThenCancel(); }, &TFrmMain::NLoadClick);
    QCOMPARE(Snapshot(w.get()), before);
    AfterSaveQuestion(
        w.get(), modal, [&] { modal.ThenCancel(); }, &TFrmMain::NProdolzClick);
    QCOMPARE(Snapshot(w.get()), before);
    const QString cancelled = QStringLiteral("Отклонено пользователем");
    QCOMPARE(DescribeAll(modal.seen),
             DescribeAll({kSaveDlg, NoteBox(cancelled, QStringLiteral("Сохранение не произведено")),
                          kOpenDlg,
                          NoteBox(cancelled, QStringLiteral("Чтение резуьтатов НЕ произведено")),
                          kOpenDlg,
                          NoteBox(cancelled, QStringLiteral("Чтение резуьтатов НЕ произведено"))}));
    // The carried totals still count.
    w->Image1Click();
    // Each team has one new mark: 9 + 1 = 10 for A and 4 + 1 = 5 for B. Had a cancelled Load or
    // Continue cleared the carried totals, both would be 1.
    QCOMPARE(Totals(), (QMap<QString, QString>{{"A", "10"}, {"B", "5"}}));
}

// Steps after tour 1 has been counted and saved: C continue from it, M mark tour 2, S save
// tour 2, L load it back, K compute, R restore the autosave. Every order gives the totals
// that counting right after Continue gives.
void TestTournamentFile::continuedTourKeepsTotals_data() {
    QTest::addColumn<QString>("steps");
    QTest::newRow("count right away") << "CMK";
    QTest::newRow("saved before marking") << "CSLMK";
    QTest::newRow("saved after marking") << "CMSLK";
    QTest::newRow("saved and loaded twice") << "CSLSLMK";
    // The saved total of A is 3 and already includes this tour's 1. After loading, the second
    // count must start from the carried 2 and give 3 again, not 4.
    QTest::newRow("counted, saved, loaded, counted") << "CMKSLK";
    QTest::newRow("counted without marks first") << "CKSLMK";
    // The second C reads the tour 2 file, which holds no marks but must pass on the totals of tour
    // 1.
    QTest::newRow("continued again from the saved tour 2") << "CSCMK";
    QTest::newRow("restored from the autosave") << "CMKRK";
}

void TestTournamentFile::continuedTourKeepsTotals() {
    QFETCH(QString, steps);
    WriteSettings({"[Main]", "ComAmount=3", "AmountQ=3"});
    auto w = NewMainWindow();
    ModalHelper modal;
    // Tour 1: A answers two questions, B one, C none.
    const QStringList names{"A", "B", "C"};
    for (int r = 1; r <= 3; ++r)
        SetCell(2, r, names[r - 1]);
    SetCell(3, 1, "+");
    SetCell(4, 1, "+");
    SetCell(5, 2, "+");
    w->Image1Click();
    Save(w.get(), modal, Path("tour1.tour"));
    const QMap<QString, QString> tour1{{"A", "2"}, {"B", "1"}, {"C", "0"}};
    QCOMPARE(Totals(), tour1);

    // Tour 2: A answers one question, B three, C one.
    const QMap<QString, QString> expected{{"A", "3"}, {"B", "4"}, {"C", "1"}};
    const QMap<QString, QStringList> marks{
        {"A", {"+", "", ""}}, {"B", {"+", "+", "+"}}, {"C", {"", "+", ""}}};
    // The file that C continues from. S moves it on to tour 2, so a later C continues from there.
    QString from = Path("tour1.tour");
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'C':
            // The check below compares with the totals of tour 1, so a step string may have a C
            // after an S only while tour 2 is still unmarked, as in CSCMK.
            Continue(w.get(), modal, from);
            // The new tour has no marks: nothing in it yet, and the total so far.
            for (const QString& name : names)
                QCOMPARE(Row(RowOf(name), 3, 8), (QStringList{"", "", "", "0", tour1[name], "0"}));
            break;
        case 'M':
            // Rows are looked up by name because counting ranks the teams, and B, with the highest
            // total after tour 2, may no longer be in row 2.
            for (const QString& name : names)
                for (int q = 0; q < 3; ++q)
                    SetCell(3 + q, RowOf(name), marks[name][q]);
            break;
        case 'S':
            Save(w.get(), modal, Path("tour2.tour"));
            from = Path("tour2.tour");
            break;
        case 'L':
            Load(w.get(), modal, Path("tour2.tour"));
            break;
        case 'K':
            w->Image1Click();
            break;
        // Restores what the latest K wrote, so an R needs a K of tour 2 before it; otherwise it
        // would bring back the count of tour 1.
        case 'R':
            AfterSaveQuestion(
                w.get(), modal, [] {}, &TFrmMain::NRestoreClick);
            break;
        }
    }
    QCOMPARE(Totals(), expected);
    // Result boxes have one button and must report success. A refused or failed step thus fails
    // the test even if the totals happen to match.
    for (const SeenModal& box : modal.Messages())
        if (box.buttons == 1) // the question of the restore aside
            QVERIFY2(box.title == kGood, qPrintable(Describe(box)));
}

void TestTournamentFile::restoreFromAutosave_data() {
    QTest::addColumn<QString>("autosave"); // "counted", "empty" (0 bytes), "missing"
    QTest::addColumn<bool>("typedSince");  // the table holds something when restoring
    // 0 stands for no question expected, and then no answer is queued. With a missing or empty
    // autosave nothing is asked even if the table was changed, as there is nothing to replace it
    // with.
    QTest::addColumn<int>("answer");       // to the question, if one is asked
    // The question is whether to save the changed table first: No goes on, Cancel keeps it.
    QTest::newRow("good, table holds marks, No") << "counted" << true << int(QMessageBox::No);
    QTest::newRow("good, table holds marks, Cancel")
        << "counted" << true << int(QMessageBox::Cancel);
    QTest::newRow("good, empty table") << "counted" << false << 0;
    QTest::newRow("missing") << "missing" << true << 0;
    QTest::newRow("empty after Exit") << "empty" << true << 0;
    QTest::newRow("empty, empty table") << "empty" << false << 0;
}

void TestTournamentFile::restoreFromAutosave() {
    QFETCH(QString, autosave);
    QFETCH(bool, typedSince);
    QFETCH(int, answer);
    // A counted tour 2 of a tournament, so that the autosave holds carried totals too.
    WriteCp1251Lines(Path("t1.tour"), Header(3, 2, QStringLiteral("Тур 1")) +
                                          QStringList{"[Commands]", "1=A", "2=B", "3=C"} +
                                          TeamSection("A", "11", {"1", "2", "5", "0"}) +
                                          TeamSection("B", "10", {"2", "1", "3", "1"}) +
                                          TeamSection("C", "00", {"3", "0", "1", "0"}));
    WriteSettings({"[Main]", "ComAmount=3", "AmountQ=4", "NameTournament=Кубок"});
    auto w = NewMainWindow();
    ModalHelper modal;
    // Carries 5, 3 and 1 over from AllAmount. The table keeps the four questions of the settings
    // although the file has two.
    Continue(w.get(), modal, Path("t1.tour"));
    SetCell(3, 1, "+");
    SetCell(3, 3, "+");
    // A space in question 4 counts as a mark, so C has two: 1 + 2 = 3. A gets 5 + 1 = 6 and B
    // stays at 3.
    SetCell(6, 3, " ");
    w->Image1Click();
    const QStringList counted = Snapshot(w.get());
    const QMap<QString, QString> totals = Totals();
    QCOMPARE(totals, (QMap<QString, QString>{{"A", "6"}, {"B", "3"}, {"C", "3"}}));

    // Then the program ends without Exit, and starts again.
    if (autosave == "missing")
        QFile::remove(AutosavePath());
    if (autosave == "empty")
        TextFile::Empty(AutosavePath());
    // The old window is destroyed before the settings change and the next one is made, as on a
    // real restart, so the table can come back just from the autosave file.
    w.reset();
    // Differs from the counted table in teams, questions and caption, so a restore that kept any
    // part of the new layout would fail the comparison.
    WriteSettings({"[Main]", "ComAmount=2", "AmountQ=5", "NameTournament=Новый"});
    w = NewMainWindow();
    if (typedSince) {
        SetCell(2, 1, QStringLiteral("Знатоки"));
        SetCell(4, 2, "+");
    }
    const QStringList before = Snapshot(w.get());
    modal.seen.clear();
    if (answer != 0)
        modal.ThenPress(QMessageBox::StandardButton(answer));
    // Called directly rather than through AfterSaveQuestion, because here the question has to stay
    // in the record and its answer varies.
    w->NRestoreClick();

    const SeenModal question{QStringLiteral("QMessageBox"), QStringLiteral("Tablivo"),
                             QStringLiteral("Сохранить изменения в таблице?"),
                             QMessageBox::Question, 3};
    if (autosave != "counted") {
        const QString none = QStringLiteral("Автосохранения нет: таблица ещё не считалась или "
                                            "программа была закрыта командой «Выход».");
        QCOMPARE(DescribeAll(modal.seen),
                 DescribeAll({NoteBox(QStringLiteral("Восстановление не произведено"), none)}));
        QCOMPARE(modal.seen[0].buttons, 1);
        QCOMPARE(Snapshot(w.get()), before);
        return;
    }
    if (answer == int(QMessageBox::Cancel)) {
        QCOMPARE(DescribeAll(modal.seen), DescribeAll({question}));
        QCOMPARE(Snapshot(w.get()), before);
        return;
    }
    std::vector<SeenModal> expected{NoteBox(kGood, kRead)};
    if (typedSince)
        expected.insert(expected.begin(), question);
    QCOMPARE(DescribeAll(modal.seen), DescribeAll(expected));
    // The counted table is back, its marks as "X", with the totals it carried.
    QStringList restored = counted;
    for (int r = 1; r <= 3; ++r) {
        QStringList cells = restored[7 + r].split(u'|');
        for (int c = 3; c <= 6; ++c)
            if (!cells[c].isEmpty())
                cells[c] = QStringLiteral("X");
        restored[7 + r] = cells.join(u'|');
    }
    QCOMPARE(Snapshot(w.get()), restored);
    w->Image1Click();
    // The restored totals already include the tour. Counting again must give 6, 3 and 3, which it
    // does only if the carried totals came back as well.
    QCOMPARE(Totals(), totals);
}

void TestTournamentFile::restoreMenuItem() {
    auto w = NewMainWindow();
    const QList<QAction*> items = w->NFile->actions();
    const int at = items.indexOf(w->NProdolz);
    QVERIFY(at >= 0);
    // value() returns a null pointer when NProdolz is the last item, so the comparison fails
    // cleanly instead of reading past the end of the list.
    QCOMPARE(items.value(at + 1), w->NRestore);
    QCOMPARE(w->NRestore->objectName(), QStringLiteral("NRestore"));
    // The caption as the other File items carry theirs: as it stands, no access key.
    QCOMPARE(w->NRestore->text(), QStringLiteral("Восстановить из автосохранения"));
}

void TestTournamentFile::continueKeepsQuestionsAndEmptiesMarks() {
    WriteCp1251Lines(Path("c.tour"),
                     Header(2, 15, QStringLiteral("Тур 2")) +
                         QStringList{"[Commands]", "1=A", "2=B"} +
                         TeamSection("A", "111111111111111", {"7", "15", "40", "12"}) +
                         TeamSection("B", "000000000000000", {"8", "0", "3", "0"}));
    WriteSettings({"[Main]", "ComAmount=4", "AmountQ=20", "NumFirstQ=5"});
    auto w = NewMainWindow();
    // Fills every column but the first in all four rows, so anything Continue forgets to clear
    // shows up as an "x" below.
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 25; ++c)
            SetCell(c, r, "x");
    ModalHelper modal;
    Continue(w.get(), modal, Path("c.tour"));
    QCOMPARE(DescribeAll(modal.seen), DescribeAll({kOpenDlg, NoteBox(kGood, kRead)}));
    QCOMPARE(int(FrmMain->Kernel().QuestionCount), 20);
    // Twenty questions from the settings plus six fixed columns; the 15 questions of the file are
    // not taken over. The team count does come from the file: two rows and the heading.
    QCOMPARE(w->Cells().ColCount(), 26);
    QCOMPARE(w->Cells().RowCount(), 3);
    // The numbering of the questions also stays with the settings and starts at NumFirstQ.
    QCOMPARE(Cell(3, 0), QStringLiteral("5"));
    QCOMPARE(w->Label1->text(), QStringLiteral("Тур 2"));
    const QStringList empty20(20, QString());
    // The new tour has no marks yet: 0 in the tour and in the rating, the total carried on.
    QCOMPARE(Row(1, 0, 25), (QStringList{"1", "7", "A"} + empty20 + QStringList{"0", "40", "0"}));
    QCOMPARE(Row(2, 0, 25), (QStringList{"2", "8", "B"} + empty20 + QStringList{"0", "3", "0"}));
    QCOMPARE(FrmMain->Kernel().CarriedTotals, (std::vector<qint32>{40, 3}));
}

void TestTournamentFile::continueWithMoreTeams() {
    QStringList lines = Header(5, 3) + QStringList{"[Commands]"};
    for (int r = 1; r <= 5; ++r)
        lines << QStringLiteral("%1=T%1").arg(r);
    // The stored totals are 3, 6, 9, 12 and 15, different for each team so that a total attached
    // to the wrong row is noticed.
    for (int r = 1; r <= 5; ++r)
        lines += TeamSection(QStringLiteral("T%1").arg(r), "111",
                             {QString::number(r), "3", QString::number(3 * r), "0"});
    WriteCp1251Lines(Path("more.tour"), lines);
    WriteSettings({"[Main]", "ComAmount=2", "AmountQ=3"});
    auto w = NewMainWindow();
    // A mark of the old table, in a row that exists before and after; it must be gone once the
    // tour is continued.
    SetCell(3, 1, "+");
    ModalHelper modal;
    Continue(w.get(), modal, Path("more.tour"));
    // The table grows from two team rows to five, plus the heading.
    QCOMPARE(w->Cells().RowCount(), 6);
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(Row(r, 0, 8),
                 (QStringList{QString::number(r), QString::number(r), QStringLiteral("T%1").arg(r),
                              "", "", "", "0", QString::number(3 * r), "0"}));
    // The next computation adds the tour to the stored totals, in added rows too.
    for (int r = 1; r <= 5; ++r)
        SetCell(3, r, "+");
    w->Image1Click();
    // Each team gains 1, which gives 4, 7, 10, 13 and 16, and ranking puts the highest total
    // first. Row 1 is therefore T5 with 3 * 5 + 1 = 16 and row 5 is T1 with 4.
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(Row(r, 2, 8), (QStringList{QStringLiteral("T%1").arg(6 - r), "+", "", "", "1",
                                            QString::number(3 * (6 - r) + 1), "0"}));
}

void TestTournamentFile::missingTeamCount() {
    QStringList lines = Header(2, 3);
    // Index 6 of Header is the ComAmount line.
    lines.removeAt(6);
    WriteCp1251Lines(Path("n.tour"), lines + QStringList{"[Commands]", "1=A", "2=B"});
    for (const bool viaContinue : {false, true}) {
        auto w = NewMainWindow();
        ModalHelper modal;
        viaContinue ? Continue(w.get(), modal, Path("n.tour"))
                    : Load(w.get(), modal, Path("n.tour"));
        QCOMPARE(Describe(modal.Messages().back()), Describe(NoteBox(kGood, kRead)));
        // The two names under [Commands] do not stand in for the count. An absent count reads as 0
        // teams and just the heading row is left, yet the file is accepted and its captions are
        // shown.
        QCOMPARE(w->Cells().RowCount(), 1);
        QCOMPARE(int(FrmMain->Kernel().TeamCount), 0);
        QCOMPARE(w->Label3->text(), QStringLiteral("site"));
    }
}

void TestTournamentFile::saveOverLargerFile() {
    WriteSettings({"[Main]", "ComAmount=30", "AmountQ=5"});
    auto w = NewMainWindow();
    for (int r = 1; r <= 30; ++r)
        SetCell(2, r, QStringLiteral("Команда %1").arg(r));
    ModalHelper modal;
    Save(w.get(), modal, Path("big.tour"));
    WriteSettings({"[Main]", "ComAmount=20", "AmountQ=4"});
    w->InitMainWindow();
    // The names run from 6 to 25 this time, so teams 1 to 5 and 26 to 30 exist in the first save
    // alone.
    for (int r = 1; r <= 20; ++r)
        SetCell(2, r, QStringLiteral("Команда %1").arg(r + 5));
    Save(w.get(), modal, Path("big.tour"));
    // The same table written to a name with no earlier content is the reference: saving over the
    // larger file must give the same bytes.
    Save(w.get(), modal, Path("fresh.tour"));
    const QByteArray saved = TextFile::ReadAll(Path("big.tour"));
    QCOMPARE(saved, TextFile::ReadAll(Path("fresh.tour")));
    // Counts section headers that follow a line break: 20 teams, [Tournament] and [Commands].
    // [File] opens the file and is not counted.
    QCOMPARE(saved.count("\r\n["), 20 + 2);
    // The brackets are part of the search, since the bare name would also match teams 10 to 19,
    // which are in the file.
    QVERIFY(!saved.contains(CodePage::Encode(QStringLiteral("[Команда 1]"))));
    // The second table has four questions, so a key 5 with a mark value could come just from the
    // first save.
    QVERIFY(!saved.contains("\r\n5=0"));
}

void TestTournamentFile::badTeamNamesAreRefused_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("text");
    const QString head = QStringLiteral(
        "Сохранение не произведено: эти названия команд нельзя записать в файл турнира.\n");
    QTest::newRow("empty and same")
        << QStringList{"Ёжики", "", "ёЖИКИ"}
        << head + QStringLiteral("\nСтрока 2: название пустое."
                                 "\nСтрока 3: название совпадает с названием в "
                                 "строке 1 (большие и малые буквы не "
                                 "различаются).");
    QTest::newRow("format's own")
        << QStringList{"commands", "a]b", " a", "'b'"}
        << head + QStringLiteral("\nСтрока 1: название «Commands» занято самим файлом."
                                 "\nСтрока 2: в названии есть знак «]» или перевод строки."
                                 "\nСтрока 3: название начинается или заканчивается пробелом."
                                 "\nСтрока 4: название заключено в кавычки.");
    // Checked as stored: letters the code page lacks are stored alike, so the section is shared.
    QTest::newRow("letters the code page lacks")
        << QStringList{QStringLiteral("\u00c4"), QStringLiteral("\u00d6")}
        << head + QStringLiteral("\nСтрока 2: название совпадает с названием в строке 1 (большие "
                                 "и малые буквы не различаются).");
    // With 13 bad rows the message lists the first ten and sums up the rest as 3. Empty names are
    // reported as empty, not also as equal to one another.
    QStringList many(13, QString());
    QString manyText = head;
    for (int r = 1; r <= 10; ++r)
        manyText += QStringLiteral("\nСтрока %1: название пустое.").arg(r);
    QTest::newRow("many") << many << manyText + QStringLiteral("\nИ ещё строк: 3.");
}

void TestTournamentFile::badTeamNamesAreRefused() {
    QFETCH(QStringList, names);
    QFETCH(QString, text);
    WriteSettings({"[Main]", QStringLiteral("ComAmount=%1").arg(names.size()), "AmountQ=2"});
    auto w = NewMainWindow();
    for (int r = 1; r <= names.size(); ++r)
        SetCell(2, r, names[r - 1]);
    TextFile::Replace(Path("keep.tour"), "earlier");
    ModalHelper modal;
    // No answers are queued, as the names are checked before a file is asked for. The record must
    // then hold the refusal box and nothing else.
    w->NSaveClick(); // refused before any dialog
    QCOMPARE(DescribeAll(modal.seen),
             DescribeAll({NoteBox(QStringLiteral("Неверные названия команд"), text)}));
    QCOMPARE(TextFile::ReadAll(Path("keep.tour")), QByteArray("earlier"));
}

void TestTournamentFile::failedSaveKeepsEarlierFile() {
#ifdef Q_OS_WIN
    QSKIP("needs a file size limit (POSIX rlimit); Windows has test_textfilewin");
#else
    // A directory of its own, because the test ends by listing what is in it, and the shared one
    // holds files of other tests.
    const QTemporaryDir local;
    WriteSettings({"[Main]", "ComAmount=1", "AmountQ=2"});
    auto w = NewMainWindow();
    SetCell(2, 1, "A");
    // Written while there is no limit yet; it is longer than the 16 bytes allowed afterwards.
    const QByteArray earlier = "[File]\r\nFileVersion=2\r\n";
    TextFile::Replace(local.filePath("full.tour"), earlier);
    ModalHelper modal;

    // A file size limit makes every write past a few bytes fail, for any user.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Just the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without special rights.
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    Save(w.get(), modal, local.filePath("full.tour"));
    // Counting writes the autosave, which fails under the same limit. That is the second "Disk
    // full" box, and the reason no autosave exists afterwards.
    w->Image1Click();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);

    // A folder that does not exist.
    Save(w.get(), modal, local.filePath("gone/x.tour"));

    // Two for the first save, dialog and error; one for the autosave; two for the save into the
    // absent folder. The overwrite question for full.tour was taken out by Save.
    QCOMPARE(modal.seen.size(), 5u);
    const QString program = QCoreApplication::applicationName();
    QCOMPARE(DescribeAll(modal.Messages()),
             DescribeAll({ErrorBox(program, QStringLiteral("Disk full")),
                          ErrorBox(program, QStringLiteral("Disk full")),
                          ErrorBox(program, QStringLiteral("Invalid filename"))}));
    QCOMPARE(TextFile::ReadAll(local.filePath("full.tour")), earlier);
    QVERIFY(!QFile::exists(AutosavePath()));
    // Hidden files are listed too, so a temporary file left behind by the failed save would be
    // noticed.
    QCOMPARE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"full.tour"});
    // The computed table stays.
    QCOMPARE(Row(1, 2, 7), (QStringList{"A", "", "", "0", "0", "0"}));
#endif
}

void TestTournamentFile::threeToursKeepRunningTotals() {
    // VisualSorted=0 keeps the teams in their rows after counting, so this test can address A, B
    // and C as rows 1 to 3 through all the tours.
    WriteSettings({"[Main]", "ComAmount=3", "AmountQ=2", "VisualSorted=0"});
    auto w = NewMainWindow();
    SetCell(2, 1, "A");
    SetCell(2, 2, "B");
    SetCell(2, 3, "C");
    ModalHelper modal;
    // Marks per tour and team: A answers 2, 1, 0; B 0, 2, 2; C 1, 0, 1.
    const QStringList marks[3] = {{"++", "", "+"}, {"+", "++", ""}, {"", "++", "+"}};
    // Running sums of the marks: A 2, 2 + 1, 3 + 0; B 0, 0 + 2, 2 + 2; C 1, 1 + 0, 1 + 1.
    const QStringList totals[3] = {{"2", "0", "1"}, {"3", "2", "1"}, {"3", "4", "2"}};
    for (int tour = 0; tour < 3; ++tour) {
        if (tour > 0)
            Continue(w.get(), modal, Path(QStringLiteral("tour%1.tour").arg(tour)));
        for (int r = 1; r <= 3; ++r)
            for (int q = 0; q < marks[tour][r - 1].size(); ++q)
                SetCell(3 + q, r, "+");
        w->Image1Click();
        // With two questions in columns 3 and 4, column 5 is the tour sum and column 6 the total.
        QCOMPARE((QStringList{Cell(6, 1), Cell(6, 2), Cell(6, 3)}), totals[tour]);
        Save(w.get(), modal, Path(QStringLiteral("tour%1.tour").arg(tour + 1)));
    }
    // A Load and a computation give the stored totals back.
    Load(w.get(), modal, Path("tour2.tour"));
    // tour2.tour holds totals that already include tour 2. Counting must give 3, 2 and 1 again,
    // not add the tour a second time.
    w->Image1Click();
    QCOMPARE((QStringList{Cell(6, 1), Cell(6, 2), Cell(6, 3)}), totals[1]);
    // A new layout from the settings starts from nothing.
    w->InitMainWindow();
    QCOMPARE(FrmMain->Kernel().CarriedTotals, (std::vector<qint32>{0, 0, 0}));
}

void TestTournamentFile::dialogsRememberNames() {
    auto w = NewMainWindow();
    SetCell(2, 1, "A");
    // Without settings there are 40 teams, and Save refuses empty names, so every row needs a
    // different one.
    for (int r = 2; r <= 40; ++r)
        SetCell(2, r, QString::number(r));
    QCOMPARE(w->SaveDlg->defaultSuffix(), QStringLiteral("tour"));
    QCOMPARE(w->SaveDlg->nameFilters(), QStringList{"Tournament Files (.tour) (*.tour)"});
    // The program asks about overwriting with its own box; the dialog's confirmation would put a
    // second question on top.
    QVERIFY(w->SaveDlg->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(w->OpenDlg->defaultSuffix(), QStringLiteral("tour"));
    QCOMPARE(w->OpenDlg->nameFilters(), QStringList{"Tournament Files (*.tour) (*.tour)"});
    // AnyFile lets the dialog return a name that does not exist, which leaves it to the command to
    // refuse the file with its own message.
    QCOMPARE(w->OpenDlg->fileMode(), QFileDialog::AnyFile);
    ModalHelper modal;
    QStringList proposed;
    auto choose = [&](const QString& path) {
        // The handler runs later, inside the command, so the path is captured by value while
        // `proposed` is a reference to the test's list. The cast assumes that the next box is a
        // file dialog, so no save question may come first.
        modal.Then([&proposed, path](QWidget* d) {
            auto* dlg = static_cast<QFileDialog*>(d);
            if (dlg == FrmMain->SaveDlg)
                QVERIFY(!dlg->findChild<QWidget*>(QStringLiteral("sidebar"))->isVisible());
            // With nothing proposed, the dialog's selection is its current directory, which is
            // recorded as an empty string.
            const QFileInfo name(dlg->selectedFiles().value(0));
            proposed << (name.isDir() ? QString() : name.fileName());
            dlg->selectFile(path);
            dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs and adds the default suffix.
            static_cast<QDialog*>(dlg)->accept();
        });
    };
    w->SaveDlg->setDirectory(dir_.path());
    choose(Path("first")); // typed without an extension
    w->NSaveClick();
    QVERIFY(QFile::exists(Path("first.tour")));
    choose(Path("second.tour"));
    w->NSaveClick();
    w->OpenDlg->setDirectory(dir_.path());
    choose(Path("first.tour"));
    w->NLoadClick();
    choose(Path("second.tour"));
    w->NProdolzClick();
    // Save proposes the name it saved last. Load proposes nothing, so saving does not feed the
    // open dialog, and Continue then proposes first.tour, the file just loaded, rather than
    // second.tour, the one saved last.
    QCOMPARE(proposed, (QStringList{"Uncnown.tour", "first.tour", "", "first.tour"}));
}

void TestTournamentFile::exitEmptiesOnlyTheAutosave() {
    auto w = NewMainWindow();
    ModalHelper modal;
    TextFile::Replace(Path("Temp.tmp"), "another folder's file");
    w->NExitClick();
    QCOMPARE(TextFile::ReadAll(AutosavePath()), QByteArray());
    // init left no autosave, so this tells an empty file apart from no file at all after the first
    // Exit.
    QVERIFY(QFileInfo(AutosavePath()).isFile());
    // The second Exit has content to remove, whereas the first had none.
    TextFile::Replace(AutosavePath(), "full");
    w->NExitClick();
    QCOMPARE(QFileInfo(AutosavePath()).size(), 0);
    QCOMPARE(TextFile::ReadAll(Path("Temp.tmp")), QByteArray("another folder's file"));
    // The table is unchanged, so Exit must not ask whether to save it.
    QVERIFY(modal.seen.empty());
}

// The generated moc code is included after this because the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_MAIN(TestTournamentFile)
#include "test_tournamentfile.moc"
