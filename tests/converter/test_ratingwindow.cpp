// The question-table window: reached from the converter's File menu, the tour list and its
// buttons, the template and the output chosen through their dialogs, the match view with its
// choices, and the write command with its boxes.
#include "Application.h"
#include "ConverterWindows.h"
#include "ModalHelper.h"
#include "PlainText.h"
#include "RatingFixtures.h"
#include "RatingTable.h"
#include "RatingWindow.h"
#include "TextFile.h"
#include "TourJury.h"

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

const QString kCaption = QStringLiteral("Вопросная таблица");
const QString kError = QStringLiteral("Ошибочка вышла");

// Pairs the visible label with the path kept under UserRole, as in "1.tour=<folder>/1.tour". One
// comparison then covers the order, the label and the file behind it.
QStringList listed(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text() + u'=' + list->item(i)->data(Qt::UserRole).toString();
    return items;
}

// Renders the grid as a user reads it. A matched team gives five fields, "Альфа|1,
// 2|5001|«Альфа»|Москва"; a team with a drop-down gives two and the current choice in brackets,
// "Бета|1|[— нет в шаблоне —]".
QStringList matchRows(const QTableWidget* grid) {
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        // A choice spans the ID, name and city columns.
        auto* combo = qobject_cast<QComboBox*>(grid->cellWidget(r, 2));
        // Under a drop-down columns 2 to 4 are not read as text. A cell without an item counts as
        // empty, so the fields keep their places.
        for (int c = 0; c < (combo ? 2 : grid->columnCount()); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        if (combo)
            cells << QStringLiteral("[%1]").arg(combo->currentText());
        rows << cells.join(u'|');
    }
    return rows;
}

// A tooltip as Qt shows it: as markup when it looks like markup.
QString shownTip(const QString& tip) {
    // Qt makes the same guess before showing a tooltip. Going through a document turns markup into
    // the text left on screen, so a name swallowed as a tag shows up as a difference.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

// A text as one CSV field.
QByteArray csvField(const QString& text) {
    // Doubles the quotes inside and wraps the whole, so a"b becomes "a""b" and commas or line
    // breaks in the text stay within the field.
    QByteArray utf8 = text.toUtf8();
    return '"' + utf8.replace('"', "\"\"") + '"';
}

// What the window says about damaged/truncated.tour. The questions and the tooltip are built
// around this one sentence, so it has to agree with the teams in that file.
const QString kCutOff =
    QStringLiteral("Файл неполон: у 2 команд из 4 нет результатов (Кот учёный, Лис).");

QStringList csvLines(const QByteArray& bytes) {
    // Skips the three bytes of the UTF-8 mark, then drops the last CRLF so that the split leaves
    // no empty line at the end. The bytes must therefore start with the mark and end with a line
    // break.
    QString text = QString::fromUtf8(bytes.sliced(3));
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

} // namespace

// The tests drive the real windows through the globals FrmMain and FrmRating. A modal dialog
// blocks the click that opens it, so its answer is queued in modal_ beforehand, and answers are
// used up in the order queued. The boxes seen on the way are read back afterwards from
// modal_->Messages().
class TestRatingWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openedFromMenu();
    void tourList();
    void refusedTourFile();
    void makeTable_data();
    void makeTable();
    void choiceForUnmatchedTeam();
    void missingInputs();
    void hostileTemplateWritesNothing();
    void tourChangedOnDisk();
    void incompleteTourAsked();
    void tourCutOffBeforeWriting();
    void choiceKeptByIdAndName();
    void tooltipsPlain_data();
    void tooltipsPlain();
    void wheelOverChoice_data();
    void wheelOverChoice();
    void looseMatchShown();
    void columnsFit();
    void typedOutput_data();
    void typedOutput();
    void completionsClosedWithDialog();
    void eveningResults_data();
    void eveningResults();
    void openDisputesAsked_data();
    void openDisputesAsked();

private:
    // Only builds the name: the file need not exist, which the checks that nothing was written
    // rely on.
    QString Path(const QString& name) const { return dir_->filePath(name); }
    QString Write(const QString& name, const QByteArray& bytes) const {
        TextFile::Replace(Path(name), bytes);
        return Path(name);
    }
    // The window open, with the two tours of the evening added through the dialog at once.
    void OpenWithTours();
    // Queues the answer to the next file dialog, so it has to come before the click that opens
    // that dialog.
    void ThenChooseTours(const QString& typed);
    // `replace`: the file exists, and the question that follows is answered Yes.
    void ChooseOut(const QString& path, const QString& filter = {}, bool replace = false);
    // The window open with one tour of the given teams, one question each, and a CSV template.
    void OpenWith(const QStringList& teams, const QByteArray& templateRows);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ModalHelper> modal_;
};

void TestRatingWindow::initTestCase() {
    // Done once for the run, while init() starts and ends the program around every test row. The
    // cast works because QTEST_MAIN creates a QApplication.
    Application::Start(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                       QStringLiteral("Plivex"));
}

void TestRatingWindow::init() {
    // The folder and the helper come first, so both are in place before any window of the program
    // exists.
    dir_ = std::make_unique<QTemporaryDir>();
    modal_ = std::make_unique<ModalHelper>();
    StartProgram();
}

void TestRatingWindow::cleanup() {
    // The program ends before the helper and the folder go away, so no window outlives what it was
    // working with.
    EndProgram();
    // Ending the program must also clear the global pointer; the next test takes a null FrmRating
    // to mean that the window is not open yet.
    QVERIFY(!FrmRating);
    modal_.reset();
    dir_.reset();
}

void TestRatingWindow::OpenWithTours() {
    // One digit per question, 1 for taken: Альфа took questions 1 and 3 of three, Бета questions 2
    // and 3.
    Write(QStringLiteral("1.tour"), TourBytes(3, {{"Альфа", "101"}, {"Бета", "011"}}));
    // "альфа" differs from the first file's name in case alone and has to count as the same team.
    // The second list holds the numbers: none for альфа, 321 for Гамма. With three questions
    // before and two here, the evening has five.
    Write(QStringLiteral("2.tour"),
          TourBytes(2, {{"альфа", "11"}, {"Гамма", "01"}}, {QString(), QStringLiteral("321")}));
    // A repeated trigger shows the window already open, so a test may call this after opening it
    // itself.
    FrmMain->NRating->trigger();
    QVERIFY(FrmRating && FrmRating->isVisible());
    // Both chosen in one go, as the dialog's name box takes several quoted names.
    ThenChooseTours(QStringLiteral("\"1.tour\" \"2.tour\""));
    FrmRating->SpBAddTour->click();
    QCOMPARE(listed(FrmRating->LBxTours),
             (QStringList{"1.tour=" + Path("1.tour"), "2.tour=" + Path("2.tour")}));
}

void TestRatingWindow::ThenChooseTours(const QString& typed) {
    // The lambda runs later, inside the dialog's own event loop, so it takes `typed` by value.
    modal_->Then([this, typed](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        QVERIFY(d);
        // The names typed are relative, and the dialog resolves them against its current folder.
        d->setDirectory(dir_->path());
        // What the views still select from the last time would be taken with the typed names.
        for (QAbstractItemView* view : d->findChildren<QAbstractItemView*>())
            if (view->selectionModel())
                view->selectionModel()->clearSelection();
        if (QWidget* focused = d->focusWidget())
            focused->clearFocus();
        // "fileNameEdit" is the name Qt's own widget dialog gives its name box. A native dialog
        // has no such child, which is why openedFromMenu() checks DontUseNativeDialog.
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
        // accept() is protected in QFileDialog but public in QDialog. Being virtual, it still runs
        // the file dialog's version, which checks and takes the name typed.
        static_cast<QDialog*>(d)->accept();
    });
}

void TestRatingWindow::ChooseOut(const QString& path, const QString& filter, bool replace) {
    modal_->Then([path, filter](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        QVERIFY(d);
        // An empty filter leaves the one the dialog already has; for a fresh window that is the
        // first of the list, the Excel workbook.
        if (!filter.isEmpty())
            d->selectNameFilter(filter);
        // Selecting a filter from code does not send this signal, which Qt keeps for a choice by
        // the user, so it is sent by hand for whatever the window has connected to it.
        emit d->filterSelected(filter);
        if (QWidget* focused = d->focusWidget())
            focused->clearFocus();
        d->selectFile(path);
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        static_cast<QDialog*>(d)->accept();
    });
    // Queued behind the dialog's answer, since the question about the existing file comes after
    // the name is chosen.
    if (replace)
        modal_->ThenPress(QMessageBox::Yes);
    FrmRating->SpBRatingOut->click();
}

void TestRatingWindow::OpenWith(const QStringList& teams, const QByteArray& templateRows) {
    // "1" is a single question, taken by everyone: these tests look at matching and layout, not at
    // marks.
    std::vector<std::pair<QString, QByteArray>> marks;
    for (const QString& team : teams)
        marks.push_back({team, "1"});
    Write(QStringLiteral("t.tour"), TourBytes(1, marks));
    FrmMain->NRating->trigger();
    // Keyboard focus goes to the active window alone, so a test that sets the focus must not run
    // before the window is active.
    QVERIFY(QTest::qWaitForWindowActive(FrmRating));
    ThenChooseTours(QStringLiteral("t.tour"));
    FrmRating->SpBAddTour->click();
    // The header is added here, so callers pass just the rows below it, each with its own CRLF.
    modal_->ThenChooseFile(
        Write(QStringLiteral("template.csv"), "Team ID,Название,Город\r\n" + templateRows));
    FrmRating->SpBTemplate->click();
    // One grid row per team shows that both files were taken. The caller then has to check that
    // the test has not failed here only through its own comparisons, as a failed check leaves this
    // function and not the test.
    QCOMPARE(FrmRating->SGdMatch->rowCount(), int(teams.size()));
}

void TestRatingWindow::openedFromMenu() {
    QCOMPARE(FrmMain->NRating->text(), QStringLiteral("Вопросная таблица для рейтинга…"));
    // Under "Файл", before the designed "Закрыть".
    QCOMPARE(FrmMain->NFile->actions().front(), FrmMain->NRating);
    QCOMPARE(FrmMain->NFile->actions().back(), FrmMain->NExit);
    // The window is made on the first trigger and not at the program's start.
    QVERIFY(!FrmRating);
    FrmMain->NRating->trigger();
    QVERIFY(FrmRating);
    QCOMPARE(FrmRating->objectName(), QStringLiteral("FrmRating"));
    QVERIFY(FrmRating->isVisible());
    QVERIFY(FrmMain->isVisible());
    // The search goes down from the main form, so the rating window and its dialogs must be its
    // descendants, and under exactly these names. QVERIFY2 prints the one that is absent.
    for (const char* name :
         {"LBxTours", "SpBAddTour", "SpBTourUp", "SpBTourDown", "SpBRemoveTour", "OpenToursDg",
          "EdtTemplate", "SpBTemplate", "OpenTemplateDg", "EdtRatingOut", "SpBRatingOut",
          "SaveRatingDg", "RBAllQuestions", "RBByTours", "RBResults", "SpBMakeRating", "SGdMatch"})
        QVERIFY2(FrmMain->findChild<QObject*>(QString::fromLatin1(name)), name);
    QVERIFY(FrmRating->RBAllQuestions->isChecked());
    // The order matters as well as the content: the first filter is the format used when none is
    // chosen.
    QCOMPARE(FrmRating->SaveRatingDg->nameFilters(),
             (QStringList{"Книга Excel (*.xlsx)", "CSV UTF-8 (*.csv)", "Страница (*.html)",
                          "PDF (*.pdf)"}));
    QVERIFY(FrmRating->OpenToursDg->testOption(QFileDialog::DontUseNativeDialog));
    // The slot must be known to Qt's meta-object under this exact signature, not just exist as a
    // C++ method.
    QVERIFY(FrmRating->metaObject()->indexOfSlot("SpBMakeRatingClick()") >= 0);
    // A second trigger shows the same window.
    TFrmRating* first = FrmRating;
    FrmMain->NRating->trigger();
    QCOMPARE(FrmRating, first);
}

void TestRatingWindow::tourList() {
    OpenWithTours();
    const QString one = "1.tour=" + Path("1.tour");
    const QString two = "2.tour=" + Path("2.tour");
    // Without a template the last three columns show the team's number, its name and an empty
    // city. Альфа and альфа have merged into one row with tours 1 and 2, and Гамма carries the
    // number 321 from its file.
    QCOMPARE(matchRows(FrmRating->SGdMatch),
             (QStringList{"Альфа|1, 2|1|Альфа|", "Бета|1|2|Бета|", "Гамма|2|321|Гамма|"}));
    FrmRating->LBxTours->setCurrentRow(1);
    // The selection moves along with the file, from row 1 to row 0. The later clicks rely on this:
    // each acts on the current row, and none selects the file again.
    FrmRating->SpBTourUp->click();
    QCOMPARE(listed(FrmRating->LBxTours), (QStringList{two, one}));
    QCOMPARE(FrmRating->LBxTours->currentRow(), 0);
    // The files' order decides the spelling and the tour numbers.
    QCOMPARE(matchRows(FrmRating->SGdMatch),
             (QStringList{"альфа|1, 2|1|альфа|", "Гамма|1|321|Гамма|", "Бета|2|2|Бета|"}));
    FrmRating->SpBTourUp->click(); // already first
    QCOMPARE(listed(FrmRating->LBxTours), (QStringList{two, one}));
    FrmRating->SpBTourDown->click();
    QCOMPARE(listed(FrmRating->LBxTours), (QStringList{one, two}));
    FrmRating->SpBTourDown->click(); // already last
    QCOMPARE(listed(FrmRating->LBxTours), (QStringList{one, two}));
    // The second file is current again after the moves, so it is the one removed.
    FrmRating->SpBRemoveTour->click();
    QCOMPARE(listed(FrmRating->LBxTours), QStringList{one});
    // Taking a file out recounts the grid: Гамма, which played in that file alone, is gone, and
    // Альфа is left with tour 1.
    QCOMPARE(matchRows(FrmRating->SGdMatch), (QStringList{"Альфа|1|1|Альфа|", "Бета|1|2|Бета|"}));
    // A file already listed is not added twice.
    ThenChooseTours(QStringLiteral("1.tour"));
    FrmRating->SpBAddTour->click();
    QCOMPARE(listed(FrmRating->LBxTours), QStringList{one});
    // The repeated file is passed over silently, without a box.
    QVERIFY(modal_->Messages().empty());
}

void TestRatingWindow::refusedTourFile() {
    FrmMain->NRating->trigger();
    // The version in the header is enough for the refusal; no teams or marks are needed.
    const QString path = Write(QStringLiteral("new.tour"), "[File]\r\nFileVersion=3\r\n");
    modal_->ThenChooseFile(path);
    FrmRating->SpBAddTour->click();
    // The file is read before it is listed, so a refused one leaves no entry behind.
    QCOMPARE(FrmRating->LBxTours->count(), 0);
    QCOMPARE(DescribeAll(modal_->Messages()),
             QStringList{Describe(
                 NoteBox(QStringLiteral("Чтение результатов не произведено"),
                         QStringLiteral("Фаил имеет более новую версию, либо не является файлом "
                                        "приложения\n") +
                             QDir::toNativeSeparators(path)))});
}

void TestRatingWindow::makeTable_data() {
    QTest::addColumn<bool>("byTours");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("all questions, xlsx") << false << "Книга Excel (*.xlsx)"
                                         << "table"
                                         << "table.xlsx";
    // The typed name has no extension, so the filter supplies one.
    QTest::newRow("by tours, csv chosen by filter") << true << "CSV UTF-8 (*.csv)"
                                                    << "table"
                                                    << "table.csv";
    // An extension the program knows beats the filter, in any case of letters, and is kept as
    // typed.
    QTest::newRow("extension typed decides") << false << "Книга Excel (*.xlsx)"
                                             << "t.CSV"
                                             << "t.CSV";
}

void TestRatingWindow::makeTable() {
    QFETCH(bool, byTours);
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    OpenWithTours();
    // The header comes after a byte-order mark and an empty line, and the name carries «» inside
    // CSV quotes. Альфа must match regardless. Омега is in the template but in no tour, so it
    // belongs in the box and not in the table.
    const QString tmpl =
        Write(QStringLiteral("template.csv"), "\xEF\xBB\xBF\r\nTeam ID,Название,Город\r\n"
                                              "5001,\"«Альфа»\",Москва\r\n5009,Омега,Псков\r\n");
    modal_->ThenChooseFile(tmpl);
    FrmRating->SpBTemplate->click();
    QCOMPARE(FrmRating->EdtTemplate->text(), QDir::toNativeSeparators(tmpl));
    // A matched team shows the template's spelling and city; a team without a match gets the
    // drop-down in place of those columns.
    QCOMPARE(matchRows(FrmRating->SGdMatch),
             (QStringList{"Альфа|1, 2|5001|«Альфа»|Москва", "Бета|1|[— нет в шаблоне —]",
                          "Гамма|2|[— нет в шаблоне —]"}));
    ChooseOut(Path(typed), filter);
    // The box shows the name with its final extension before anything is written.
    QCOMPARE(FrmRating->EdtRatingOut->text(), QDir::toNativeSeparators(Path(written)));
    // Otherwise the default stays: one row per team with all the questions side by side.
    if (byTours)
        FrmRating->RBByTours->click();
    FrmRating->SpBMakeRating->click();

    // The box counts 3 teams and 3 + 2 = 5 questions. Бета and Гамма appear twice, for want of a
    // Team ID and for a tour missed, because the lists are independent.
    const QString box =
        QStringLiteral("Вопросная таблица записана: команд — 3, вопросов — 5.\n") +
        QDir::toNativeSeparators(Path(written)) +
        QStringLiteral("\n\nНет в шаблоне, записаны без Team ID (2):\n  Бета\n  Гамма"
                       "\nПеред загрузкой таблицы на сайт рейтинга впишите этим командам их "
                       "Team ID."
                       "\n\nКоманды шаблона, не игравшие ни одного тура (не записаны) (1):\n"
                       "  5009 Омега (Псков)"
                       "\n\nПропустили туры (записаны нули) (2):\n  Бета: тур 2\n  Гамма: тур 1");
    QCOMPARE(DescribeAll(modal_->Messages()), QStringList{Describe(NoteBox(kCaption, box))});

    const QByteArray bytes = TextFile::ReadAll(Path(written));
    QStringList lines;
    if (IsXlsxName(written)) {
        for (std::vector<QString> row : ReadXlsxCells(bytes)) {
            // A row read from a workbook ends at its last filled cell. Padding to 8, three columns
            // for the team and five questions, gives the same commas as the CSV form.
            row.resize(8);
            lines << QStringList(row.begin(), row.end()).join(u',');
        }
        while (lines.last().endsWith(u','))
            lines.last().chop(1);
    } else {
        lines = csvLines(bytes);
    }
    // By tours, the columns go up to the longest tour, 3 questions. The second tour has two, so
    // its third cell stays empty, while a missed tour is filled with zeros up to its own length.
    // In one row per team, Бета's 011 is followed by 00 and Гамма's 01 comes after 000.
    if (byTours)
        QCOMPARE(lines,
                 (QStringList{"Team ID,Название,Город,Тур,1,2,3", "5001,«Альфа»,Москва,1,1,0,1",
                              "5001,«Альфа»,Москва,2,1,1,", ",Бета,,1,0,1,1", ",Бета,,2,0,0,",
                              ",Гамма,,1,0,0,0", ",Гамма,,2,0,1,"}));
    else
        QCOMPARE(lines.mid(0, 4),
                 (QStringList{"Team ID,Название,Город,1,2,3,4,5", "5001,«Альфа»,Москва,1,0,1,1,1",
                              ",Бета,,0,1,1,0,0", ",Гамма,,0,0,0,0,1"}));
}

void TestRatingWindow::choiceForUnmatchedTeam() {
    OpenWithTours();
    const QString tmpl =
        Write(QStringLiteral("template.csv"), "Team ID,Название,Город\r\n5001,Альфа,Москва\r\n"
                                              "5002,Бетта,Казань\r\n");
    modal_->ThenChooseFile(tmpl);
    FrmRating->SpBTemplate->click();
    // Row 1 is Бета: the template's Бетта is close enough to be suggested but not to be matched by
    // itself.
    auto* combo = qobject_cast<QComboBox*>(FrmRating->SGdMatch->cellWidget(1, 2));
    QVERIFY(combo);
    // The row likely for Бета first, then a separator and every row in the template's order.
    QCOMPARE(combo->count(), 5);
    QCOMPARE(combo->itemText(0), QStringLiteral("— нет в шаблоне —"));
    QCOMPARE(combo->itemText(1), QStringLiteral("5002 · Бетта · Казань"));
    QCOMPARE(combo->itemText(4), QStringLiteral("5002 · Бетта · Казань"));
    // An entry's data is the row's index in the template. Index 1 is listed twice, at 1 as the
    // likely row and at 4 in order, and findData() returns the first.
    QCOMPARE(combo->findData(1), 1);
    // Setting the index from code does not send activated(), which Qt keeps for the user's own
    // choice, so the signal follows by hand. The cell's widget is then fetched anew instead of
    // trusting the old pointer.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    // The choice stands: the row stays a choice, now showing the template's row.
    combo = qobject_cast<QComboBox*>(FrmRating->SGdMatch->cellWidget(1, 2));
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("5002 · Бетта · Казань"));
    ChooseOut(Path("t.csv"), QStringLiteral("CSV UTF-8 (*.csv)"));
    FrmRating->SpBMakeRating->click();
    // Бета is written with the ID, name and city of the row chosen; Гамма, left without one, keeps
    // an empty ID.
    QCOMPARE(csvLines(TextFile::ReadAll(Path("t.csv"))),
             (QStringList{"Team ID,Название,Город,1,2,3,4,5", "5001,Альфа,Москва,1,0,1,1,1",
                          "5002,Бетта,Казань,0,1,1,0,0", ",Гамма,,0,0,0,0,1"}));

    // Choosing Альфа's row for Гамма too is refused when writing, and nothing is written. Its
    // drop-down says whose the rows are.
    combo = qobject_cast<QComboBox*>(FrmRating->SGdMatch->cellWidget(2, 2));
    QVERIFY(combo);
    // Both ways of holding a row are marked as taken: Альфа's by the automatic match and Бета's by
    // the choice just made.
    QCOMPARE(combo->itemText(combo->findData(0)),
             QStringLiteral("5001 · Альфа · Москва — уже у «Альфа»"));
    QCOMPARE(combo->itemText(combo->findData(1)),
             QStringLiteral("5002 · Бетта · Казань — уже у «Бета»"));
    // The current index is not changed here, so the window has to go by the index the signal
    // carries.
    emit combo->activated(combo->findData(0));
    // A marker text: had the table been written in spite of the refusal, these bytes would be
    // gone.
    TextFile::Replace(Path("t.csv"), "earlier");
    FrmRating->SpBMakeRating->click();
    // Only the last box is compared, since the successful write above left its own box in the
    // list.
    QCOMPARE(Describe(modal_->Messages().back()),
             Describe(NoteBox(kError, QStringLiteral("Команды «Альфа» и «Гамма» сопоставлены "
                                                     "одной строке шаблона (5001 Альфа). Выберите "
                                                     "для одной из них другую строку"))));
    QCOMPARE(TextFile::ReadAll(Path("t.csv")), QByteArray("earlier"));
}

void TestRatingWindow::missingInputs() {
    FrmMain->NRating->trigger();
    // With neither tours nor an output given, the tours are asked for first; the next click, with
    // tours added, gets as far as the output.
    FrmRating->SpBMakeRating->click();
    OpenWithTours();
    FrmRating->SpBMakeRating->click();
    QCOMPARE(DescribeAll(modal_->Messages()),
             (QStringList{Describe(NoteBox(kError, QStringLiteral("Добавьте файлы туров"))),
                          Describe(NoteBox(kError, QStringLiteral("Не задан выходной файл")))}));
    // A name of another kind gets the extension of the format chosen.
    ChooseOut(Path("1.tour"));
    // ".tour" is not an output format, so the extension is added after it and not put in its
    // place. That also keeps the name apart from the tour file itself.
    QCOMPARE(FrmRating->EdtRatingOut->text(), QDir::toNativeSeparators(Path("1.tour.xlsx")));
    // The template is an input too: it is not written over.
    const QString tmpl = Write(QStringLiteral("t.csv"), "Team ID,Название\r\n");
    modal_->ThenChooseFile(tmpl);
    FrmRating->SpBTemplate->click();
    // Yes to the question about replacing does not settle it: writing still compares the output
    // with the template and refuses.
    ChooseOut(tmpl, QStringLiteral("CSV UTF-8 (*.csv)"), true);
    FrmRating->SpBMakeRating->click();
    QCOMPARE(TextFile::ReadAll(tmpl), QByteArray("Team ID,Название\r\n"));
    // Skips the two boxes already compared above.
    QCOMPARE(DescribeAll(modal_->Messages()).mid(2),
             (QStringList{Describe(QuestionBox(kCaption, QStringLiteral("Файл %1 уже есть. "
                                                                        "Заменить его?")
                                                             .arg(QDir::toNativeSeparators(tmpl)))),
                          Describe(NoteBox(kError, QStringLiteral("Выходной файл совпадает с "
                                                                  "файлом шаблона. Задайте другое "
                                                                  "имя выходного файла")))}));
}

void TestRatingWindow::hostileTemplateWritesNothing() {
    OpenWithTours();
    ChooseOut(Path("out.xlsx"));
    // Refused when chosen: the box stays empty.
    const QByteArray header = "<row><c t=\"inlineStr\"><is><t>Team ID</t></is></c>"
                              "<c t=\"inlineStr\"><is><t>Название</t></is></c></row>";
    // Blanks compress to almost nothing, so the file on disk is small, but its sheet unpacks to
    // over 70 << 20 = 73,400,320 bytes, past the 64 MB limit.
    const QString bomb = Write(QStringLiteral("bomb.xlsx"),
                               MakeZip(WorkbookEntries(header + QByteArray(70 << 20, ' ')), 9));
    modal_->ThenChooseFile(bomb);
    FrmRating->SpBTemplate->click();
    QVERIFY(FrmRating->EdtTemplate->text().isEmpty());
    // A good template that turns bad before writing: nothing is written.
    const QString tmpl = Write(QStringLiteral("t.xlsx"), MakeZip(WorkbookEntries(header)));
    modal_->ThenChooseFile(tmpl);
    FrmRating->SpBTemplate->click();
    QCOMPARE(FrmRating->EdtTemplate->text(), QDir::toNativeSeparators(tmpl));
    // Begins like a zip archive, so it still passes for a workbook by its first bytes and fails
    // when it is opened as one. The template is read again at writing, which is where this shows.
    Write(QStringLiteral("t.xlsx"), "PK\x03\x04 not a zip");
    FrmRating->SpBMakeRating->click();
    QVERIFY(!QFile::exists(Path("out.xlsx")));
    const QString title = QStringLiteral("Шаблон не прочитан");
    // The two boxes share a title but differ in the reason: the first comes from choosing the
    // template, the second from writing.
    QCOMPARE(
        DescribeAll(modal_->Messages()),
        (QStringList{Describe(NoteBox(title, QStringLiteral("Шаблон распаковывается больше "
                                                            "чем в 64 МБ: такой файл не может "
                                                            "быть шаблоном, он не прочитан"))),
                     Describe(NoteBox(title, QStringLiteral("Файл шаблона повреждён или не "
                                                            "является книгой Excel (.xlsx)")))}));
    // Without a template, the same evening is written.
    FrmRating->SpBNoTemplate->click();
    QVERIFY(FrmRating->EdtTemplate->text().isEmpty());
    // The output name given at the start has outlived the refusals, so dropping the template is
    // all it takes to write.
    FrmRating->SpBMakeRating->click();
    QVERIFY(QFile::exists(Path("out.xlsx")));
}

void TestRatingWindow::tourChangedOnDisk() {
    OpenWithTours();
    ChooseOut(Path("out.csv"), QStringLiteral("CSV UTF-8 (*.csv)"));
    // The tour was good when it was added. Writing reads the listed files again and does not rely
    // on what was read then.
    Write(QStringLiteral("2.tour"), "[File]\r\nFileVersion=9\r\n");
    FrmRating->SpBMakeRating->click();
    // The tours are read before the output is opened, so a refusal leaves no empty or half-written
    // table.
    QVERIFY(!QFile::exists(Path("out.csv")));
    QCOMPARE(Describe(modal_->Messages().back()),
             Describe(NoteBox(QStringLiteral("Чтение результатов не произведено"),
                              QStringLiteral("Фаил имеет более новую версию, либо не является "
                                             "файлом приложения\n") +
                                  QDir::toNativeSeparators(Path("2.tour")))));
}

void TestRatingWindow::incompleteTourAsked() {
    FrmMain->NRating->trigger();
    // The damaged file is copied into the test's folder, so the original in the test data is not
    // touched.
    const QString cut = Write(QStringLiteral("cut.tour"),
                              TextFile::ReadAll(TEST_DATA_DIR "/damaged/truncated.tour"));
    const SeenModal question = QuestionBox(QStringLiteral("Неполный файл"),
                                           QDir::toNativeSeparators(cut) + u'\n' + kCutOff +
                                               QStringLiteral(" Добавить его всё равно?"));
    // No: not added.
    modal_->ThenChooseFile(cut);
    // Two answers for one click: the file dialog takes the first, and the question about the
    // cut-off file takes the second.
    modal_->ThenPress(QMessageBox::No);
    FrmRating->SpBAddTour->click();
    QCOMPARE(FrmRating->LBxTours->count(), 0);
    // Yes: added, marked, and its tooltip says what it lacks.
    modal_->ThenChooseFile(cut);
    modal_->ThenPress(QMessageBox::Yes);
    FrmRating->SpBAddTour->click();
    // The mark belongs to the label alone; the path under UserRole stays as it was, because the
    // file is read through it.
    QCOMPARE(listed(FrmRating->LBxTours), QStringList{"cut.tour — неполон=" + cut});
    QCOMPARE(shownTip(FrmRating->LBxTours->item(0)->toolTip()),
             QDir::toNativeSeparators(cut) + u'\n' + kCutOff);
    // Agreed to once: written without asking again, and named in the box.
    ChooseOut(Path("out.csv"), QStringLiteral("CSV UTF-8 (*.csv)"));
    FrmRating->SpBMakeRating->click();
    // Two questions, from the two attempts to add the file, and then the result. A third question
    // would mean that the consent given on adding had been forgotten.
    QCOMPARE(DescribeAll(modal_->Messages()),
             (QStringList{
                 Describe(question), Describe(question),
                 Describe(NoteBox(
                     kCaption,
                     QStringLiteral("Вопросная таблица записана: команд — 4, вопросов — 3.\n") +
                         QDir::toNativeSeparators(Path("out.csv")) +
                         QStringLiteral("\n\nНеполные файлы туров: у этих команд нет результатов, "
                                        "записаны нули (1):\n  cut.tour: Кот учёный, Лис")))}));
}

void TestRatingWindow::tourCutOffBeforeWriting() {
    OpenWithTours();
    ChooseOut(Path("out.csv"), QStringLiteral("CSV UTF-8 (*.csv)"));
    // The file was whole when added, so no consent was given for it, and writing has to ask.
    Write(QStringLiteral("2.tour"), TextFile::ReadAll(TEST_DATA_DIR "/damaged/truncated.tour"));
    const SeenModal question =
        QuestionBox(QStringLiteral("Неполный файл"),
                    QDir::toNativeSeparators(Path("2.tour")) + u'\n' + kCutOff +
                        QStringLiteral(" Записать таблицу всё равно?"));
    modal_->ThenPress(QMessageBox::No);
    FrmRating->SpBMakeRating->click();
    QVERIFY(!QFile::exists(Path("out.csv")));
    QCOMPARE(DescribeAll(modal_->Messages()), QStringList{Describe(question)});
    // After No the entry keeps its plain label: the file is marked once the user has agreed to use
    // it as it is.
    QCOMPARE(FrmRating->LBxTours->item(1)->text(), QStringLiteral("2.tour"));

    modal_->ThenPress(QMessageBox::Yes);
    FrmRating->SpBMakeRating->click();
    QVERIFY(QFile::exists(Path("out.csv")));
    QCOMPARE(FrmRating->LBxTours->item(1)->text(), QStringLiteral("2.tour — неполон"));
    const std::vector<SeenModal> seen = modal_->Messages();
    // The question refused, the question agreed to, and the result.
    QCOMPARE(seen.size(), std::size_t(3));
    QCOMPARE(Describe(seen[1]), Describe(question));
    // Only the end is compared; the lists that come before it in the box are covered by
    // makeTable().
    QVERIFY2(seen[2].text.endsWith(QStringLiteral("\n\nНеполные файлы туров: у этих команд нет "
                                                  "результатов, записаны нули (1):\n  2.tour: Кот "
                                                  "учёный, Лис")),
             qPrintable(seen[2].text));
}

void TestRatingWindow::choiceKeptByIdAndName() {
    OpenWithTours();
    const QString tmpl = Write(QStringLiteral("template.csv"),
                               "Team ID,Название,Город\r\n303,Ёж,Омск\r\n404,Лис,\r\n");
    modal_->ThenChooseFile(tmpl);
    FrmRating->SpBTemplate->click();
    auto* combo = qobject_cast<QComboBox*>(FrmRating->SGdMatch->cellWidget(1, 2));
    QVERIFY(combo);
    // Ёж is the template's first row, so its index in the drop-down's data is 0.
    const int hedgehog = combo->findData(0);
    combo->setCurrentIndex(hedgehog);
    emit combo->activated(hedgehog);
    ChooseOut(Path("t.csv"), QStringLiteral("CSV UTF-8 (*.csv)"));

    // A row at the top moves every row down: Бета stays with Ёж.
    Write(QStringLiteral("template.csv"),
          "Team ID,Название,Город\r\n202,Сова,Тверь\r\n303,Ёж,Омск\r\n404,Лис,\r\n");
    // The template is read again here. Had the choice been kept as index 0, Бета would now get
    // Сова; looked up by ID and name, it follows Ёж to index 1.
    FrmRating->SpBMakeRating->click();
    // Бета is second in the grid but comes first in the file, being the only team here with a Team
    // ID.
    QCOMPARE(csvLines(TextFile::ReadAll(Path("t.csv"))).mid(0, 2),
             (QStringList{"Team ID,Название,Город,1,2,3,4,5", "303,Ёж,Омск,0,1,1,0,0"}));
    // Writing also brings the grid up to date with the template as it was just read.
    QCOMPARE(matchRows(FrmRating->SGdMatch).at(1), QStringLiteral("Бета|1|[303 · Ёж · Омск]"));

    // The row renamed under the same ID: no row is Бета's any more, and nothing is written.
    Write(QStringLiteral("template.csv"),
          "Team ID,Название,Город\r\n202,Сова,Тверь\r\n303,Ежи,Омск\r\n404,Лис,\r\n");
    TextFile::Replace(Path("t.csv"), "earlier");
    // The ID 303 still exists, but with another name it may stand for another team, so the choice
    // is dropped instead of being carried over.
    FrmRating->SpBMakeRating->click();
    QCOMPARE(Describe(modal_->Messages().back()),
             Describe(NoteBox(kError, QStringLiteral("Шаблон изменился: строк, выбранных для этих "
                                                     "команд, в нём больше нет. Выберите для них "
                                                     "строки снова\n\nКоманды (1):\n  Бета"))));
    QCOMPARE(TextFile::ReadAll(Path("t.csv")), QByteArray("earlier"));
    // A lost choice has its own wording, apart from "— нет в шаблоне —", so that it does not pass
    // for a decision to leave the team without a row.
    QCOMPARE(matchRows(FrmRating->SGdMatch).at(1),
             QStringLiteral("Бета|1|[— выбор потерян, выберите снова —]"));

    // Chosen again: written.
    combo = qobject_cast<QComboBox*>(FrmRating->SGdMatch->cellWidget(1, 2));
    QVERIFY(combo);
    // With Сова added at the top, Лис has moved to index 2.
    const int fox = combo->findData(2);
    combo->setCurrentIndex(fox);
    emit combo->activated(fox);
    // Лис has no city, and the entry ends after the name without a dangling separator.
    QCOMPARE(matchRows(FrmRating->SGdMatch).at(1), QStringLiteral("Бета|1|[404 · Лис]"));
    FrmRating->SpBMakeRating->click();
    QCOMPARE(csvLines(TextFile::ReadAll(Path("t.csv"))).at(1),
             QStringLiteral("404,Лис,,0,1,1,0,0"));
}

void TestRatingWindow::tooltipsPlain_data() {
    // The rows come from the shared fixtures and fill the column "text" with names that matter to
    // markup.
    MarkupRows();
}

void TestRatingWindow::tooltipsPlain() {
    QFETCH(QString, text);
    FrmMain->NRating->trigger();
    ThenChooseTours(QStringLiteral("m.tour"));
    // The dialog's answer is already queued, but it runs on the click below, so writing the file
    // here is early enough.
    Write(QStringLiteral("m.tour"), TourBytes(1, {{text, "1"}, {QStringLiteral("Бета"), "0"}}));
    FrmRating->SpBAddTour->click();
    // The same text serves as team, template name and city, so it passes through each text column
    // of the grid. It is quoted because it may hold commas or quotes itself.
    const QString tmpl =
        Write(QStringLiteral("t.csv"), "Team ID,Название,Город\r\n5001," + csvField(text) + ',' +
                                           csvField(text) + "\r\n5002,Бетта,\r\n");
    modal_->ThenChooseFile(tmpl);
    FrmRating->SpBTemplate->click();
    QCOMPARE(FrmRating->SGdMatch->item(0, 4)->text(), text);
    // Whatever the tooltip was built from, what it shows must equal the cell's text, so a name
    // that looks like markup has to be escaped. Cells without an item are skipped.
    for (int r = 0; r < FrmRating->SGdMatch->rowCount(); ++r)
        for (int c = 0; c < FrmRating->SGdMatch->columnCount(); ++c)
            if (const QTableWidgetItem* item = FrmRating->SGdMatch->item(r, c))
                QCOMPARE(shownTip(item->toolTip()), item->text());
}

void TestRatingWindow::wheelOverChoice_data() {
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("match");     // the first team's row after the wheel
    QTest::addColumn<bool>("scrolled"); // the list of teams scrolled
    QTest::newRow("drop-down without the focus: the list scrolls") << false << -1 << true;
    QTest::newRow("drop-down with the focus: its choice changes") << true << 0 << false;
}

void TestRatingWindow::wheelOverChoice() {
    QFETCH(bool, focused);
    QFETCH(int, match);
    QFETCH(bool, scrolled);
    QStringList teams;
    // Forty rows do not fit the window, so the grid has something to scroll.
    for (int i = 1; i <= 40; ++i)
        teams << QStringLiteral("Команда %1").arg(i);
    // The single template row fits none of the teams, which gives each a drop-down, the first row
    // included.
    OpenWith(teams, "5001,Омега,Псков\r\n");
    QTableWidget* grid = FrmRating->SGdMatch;
    auto* combo = qobject_cast<QComboBox*>(grid->cellWidget(0, 2));
    QVERIFY(combo);
    QCOMPARE(combo->currentIndex(), 0);
    FrmRating->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FrmRating));
    if (focused)
        combo->setFocus();
    else
        grid->setFocus();
    // A focus change may take effect a little later, so the test waits for it before sending the
    // wheel event.
    QTRY_COMPARE(combo->hasFocus(), focused);
    // As the system delivers a turn of the wheel with the pointer over the drop-down.
    const QPointF at = QRectF(combo->rect()).center();
    // -120 is one notch of an ordinary wheel, turned towards the user: one entry down in a
    // drop-down, or a scroll down in the list.
    QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Marks the event as coming from the system, which Qt otherwise does just for real input and
    // which its wheel handling distinguishes.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QCoreApplication::instance()->notify(combo, &wheel); // sendEvent() would make it synthetic
    // Turning the wheel over a drop-down must not give it the focus, or the next notch would
    // change the choice.
    QCOMPARE(combo->hasFocus(), focused);
    QCOMPARE(FrmRating->Plan().Teams.front().Match, match);
    // Entry 0 stands for no row, so the index is the match plus one: -1 gives 0, and the
    // template's first row, 0, gives 1.
    QCOMPARE(combo->currentIndex(), match + 1);
    QCOMPARE(grid->verticalScrollBar()->value() > 0, scrolled);
}

void TestRatingWindow::looseMatchShown() {
    // Names that differ from the template's only in a city after them or in punctuation are
    // matched; a row two teams fit as well goes to neither, and both drop-downs offer it first.
    OpenWith({QStringLiteral("Три богатыря"), QStringLiteral("Не читал, но осуждаю"),
              QStringLiteral("Сова!"), QStringLiteral("Сова?")},
             "5003,Три богатыря / Казань,Казань\r\n5004,Не читал но осуждаю,Тверь\r\n"
             "5005,Сова,Омск\r\n");
    // The matched rows show the template's spelling, city and all, beside the team's own name from
    // the file.
    QCOMPARE(matchRows(FrmRating->SGdMatch),
             (QStringList{"Три богатыря|1|5003|Три богатыря / Казань|Казань",
                          "Не читал, но осуждаю|1|5004|Не читал но осуждаю|Тверь",
                          "Сова!|1|[— нет в шаблоне —]", "Сова?|1|[— нет в шаблоне —]"}));
    // Entry 0 is "— нет в шаблоне —", so the row offered first as likely is at 1.
    for (int r : {2, 3}) {
        auto* combo = qobject_cast<QComboBox*>(FrmRating->SGdMatch->cellWidget(r, 2));
        QVERIFY(combo);
        QCOMPARE(combo->itemText(1), QStringLiteral("5005 · Сова · Омск"));
    }
}

void TestRatingWindow::columnsFit() {
    // At the window's size, long names leave every column in sight with its header whole, and
    // the short columns show their cells whole.
    OpenWith({QStringLiteral("Очень длинное название команды знатоков из клуба интеллектуальных "
                             "игр при городской библиотеке"),
              QStringLiteral("Сборная Санкт-Петербургского университета")},
             "5005,Сборная Санкт-Петербургского университета,Санкт-Петербург\r\n");
    QTableWidget* grid = FrmRating->SGdMatch;
    // The width is zero until the window has been laid out, and the sums below would mean nothing
    // then.
    QTRY_VERIFY(grid->viewport()->width() > 0);
    QHeaderView* header = grid->horizontalHeader();
    QStringList headers;
    int total = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
        headers << grid->horizontalHeaderItem(c)->text();
        // The hint is the width the header's own text needs; anything narrower would cut it off.
        QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(headers.last()));
        total += header->sectionSize(c);
    }
    QCOMPARE(headers, (QStringList{"Команда в файлах", "Туры", "Team ID", "Название", "Город"}));
    // If the columns together fit the viewport, no column is pushed out of sight to the right.
    QVERIFY2(total <= grid->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(total).arg(grid->viewport()->width())));
    // sizeHintForColumn() is protected in the table classes but public in their base, so it is
    // called through a pointer to the base.
    const QAbstractItemView* view = grid;
    // The tours, the Team ID and the city. The two columns of names are left out: they are the
    // ones allowed to cut their text when space runs short.
    for (int c : {1, 2, 4})
        QVERIFY2(header->sectionSize(c) >= view->sizeHintForColumn(c), qPrintable(headers[c]));
}

void TestRatingWindow::typedOutput_data() {
    QTest::addColumn<QString>("typed"); // "<dir>/" stands for the test's folder
    QTest::addColumn<bool>("exists");   // a file of the name written is there already
    QTest::addColumn<int>("answer");    // to the question about it
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("message");
    QTest::newRow("full path") << "<dir>/t.csv" << false << 0 << "t.csv" << QString();
    QTest::newRow("no extension") << "<dir>/table" << false << 0 << "table.xlsx" << QString();
    // An extension the program does not write is treated as part of the name, so ".xlsx" goes
    // after ".txt".
    QTest::newRow("other extension")
        << "<dir>/table.txt" << false << 0 << "table.txt.xlsx" << QString();
    QTest::newRow("existing file replaced")
        << "<dir>/t.csv" << true << int(QMessageBox::Yes) << "t.csv"
        << "Файл <out> уже есть. Заменить его?";
    QTest::newRow("existing file kept") << "<dir>/t.csv" << true << int(QMessageBox::No)
                                        << QString() << "Файл <out> уже есть. Заменить его?";
    // A bare name would depend on the process's current folder, so it is refused and not resolved.
    QTest::newRow("no folder") << "table.csv" << false << 0 << QString()
                               << "Задайте выходной файл полным путём, с папкой, или выберите его "
                                  "кнопкой «Задать…»";
}

void TestRatingWindow::typedOutput() {
    QFETCH(QString, typed);
    QFETCH(bool, exists);
    QFETCH(int, answer);
    QFETCH(QString, written);
    QFETCH(QString, message);
    OpenWithTours();
    typed.replace(QStringLiteral("<dir>/"), dir_->path() + u'/');
    // When nothing is to be written, t.csv is the file watched: it must stay absent or keep its
    // content.
    const QString out = written.isEmpty() ? Path("t.csv") : Path(written);
    if (exists)
        Write(QFileInfo(out).fileName(), "earlier");
    // 0 means that no question is expected, so no answer is queued for one.
    if (answer)
        modal_->ThenPress(QMessageBox::StandardButton(answer));
    QVERIFY(!FrmRating->EdtRatingOut->isReadOnly());
    FrmRating->EdtRatingOut->setFocus();
    // Goes in key by key, as from a user, so the window sees the name through the box's ordinary
    // editing.
    QTest::keyClicks(FrmRating->EdtRatingOut, QDir::toNativeSeparators(typed));
    FrmRating->SpBMakeRating->click();
    const std::vector<SeenModal> seen = modal_->Messages();
    QVERIFY(!seen.empty());
    message.replace(QStringLiteral("<out>"), QDir::toNativeSeparators(out));
    // The first box is the question or the refusal. Where neither is expected the message is
    // empty, and the first box is already the result, checked further down.
    if (!message.isEmpty())
        QCOMPARE(seen.front().text, message);
    // Nothing written: exactly one box, and the file is as it was before, whether there or not.
    if (written.isEmpty()) {
        QCOMPARE(seen.size(), std::size_t(1));
        QCOMPARE(QFileInfo::exists(out), exists);
        if (exists)
            QCOMPARE(TextFile::ReadAll(out), QByteArray("earlier"));
        return;
    }
    QVERIFY2(seen.back().text.startsWith(QStringLiteral("Вопросная таблица записана")),
             qPrintable(seen.back().text));
    // The box now shows the name really used, so "table" has become "table.xlsx".
    QCOMPARE(FrmRating->EdtRatingOut->text(), QDir::toNativeSeparators(out));
    const QByteArray bytes = TextFile::ReadAll(out);
    // A workbook is a zip archive and starts with "PK"; the CSV starts with the UTF-8 mark.
    QVERIFY(IsXlsxName(out) ? bytes.startsWith("PK") : bytes.startsWith("\xEF\xBB\xBF"));
    // Written again under the name now shown: not asked again.
    FrmRating->SpBMakeRating->click();
    // One box more, the result. The file exists by now, but the program wrote it itself under this
    // name, so there is no question about replacing it.
    QCOMPARE(modal_->Messages().size(), seen.size() + 1);
}

void TestRatingWindow::completionsClosedWithDialog() {
    // The name box's completions, open when the name typed is taken, close with the dialog.
    FrmMain->NRating->trigger();
    const QString tmpl = Write(QStringLiteral("template.csv"), "Team ID,Название\r\n1,Сова\r\n");
    // Filled in from inside the dialog. Capturing it by reference works because the click below
    // returns only after the dialog has closed.
    QWidget* completions = nullptr;
    modal_->Then([this, &completions](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        QVERIFY(d);
        d->setDirectory(dir_->path());
        auto* files = d->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        QVERIFY(files);
        // The dialog lists its folder in the background; until a row arrives there is nothing to
        // complete from.
        QTRY_VERIFY(files->model()->rowCount(files->rootIndex()) > 0);
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit && edit->completer());
        edit->setFocus();
        // Real key presses open the list of completions, which setting the text from code would
        // not do.
        QTest::keyClicks(edit, QStringLiteral("template.csv"));
        completions = edit->completer()->popup();
        QTRY_VERIFY(completions->isVisible());
        // Return is pressed while the list is still open, which is the situation under test.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    FrmRating->SpBTemplate->click();
    QCOMPARE(FrmRating->EdtTemplate->text(), QDir::toNativeSeparators(tmpl));
    QVERIFY(completions);
    // The list is a window of its own, so closing the dialog does not by itself prove that it has
    // gone.
    QVERIFY(!completions->isVisible());
}

void TestRatingWindow::eveningResults_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start"); // of the file written; empty: none written
    QTest::addColumn<QString>("message");  // the box's first line
    const QString written = QStringLiteral("Итоги вечера записаны: команд — 3, туров — 2.");
    // The totals come from the marks: Альфа 101 and 11 give 2 + 2 = 4, Бета 011 gives 2, Гамма 01
    // gives 1. A tour not played is left empty here, unlike the zeros of the question table.
    QTest::newRow("CSV") << "итоги.csv"
                         << QByteArray("\xEF\xBB\xBF"
                                       "Место,№,Команда,Тур 1,Тур 2,Всего\r\n"
                                       "1,1,Альфа,2,2,4\r\n"
                                       "2,2,Бета,2,,2\r\n"
                                       "3,321,Гамма,,1,1\r\n")
                         << written;
    // For the page and the PDF the opening bytes are enough to show which format was written.
    QTest::newRow("page") << "итоги.html" << QByteArray("<!DOCTYPE html>") << written;
    QTest::newRow("PDF") << "итоги.pdf" << QByteArray("%PDF-") << written;
    QTest::newRow("workbook refused")
        << "итоги.xlsx" << QByteArray() << "Итоги вечера записываются в файл .html, .pdf или .csv";
}

// "Итоги вечера": the standings of the evening, recounted from the tours' marks, by the output's
// extension; the totals the files carry (0 in these) disagree, and the box names those teams.
void TestRatingWindow::eveningResults() {
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    QFETCH(QString, message);
    OpenWithTours();
    FrmRating->RBResults->setChecked(true);
    FrmRating->EdtRatingOut->setText(QDir::toNativeSeparators(Path(name)));
    FrmRating->SpBMakeRating->click();
    const std::vector<SeenModal> seen = modal_->Messages();
    QCOMPARE(seen.size(), std::size_t(1));
    // The first line is compared by itself, as the result goes on with the path and the lists of
    // teams.
    QCOMPARE(seen[0].text.section(u'\n', 0, 0), message);
    // A refusal leaves a single box and no file.
    if (start.isEmpty()) {
        QVERIFY(!QFileInfo::exists(Path(name)));
        return;
    }
    QVERIFY(seen[0].text.contains(QStringLiteral("Суммы в файлах туров расходятся")));
    QVERIFY(seen[0].text.contains(QStringLiteral("Гамма")));
    const QByteArray bytes = TextFile::ReadAll(Path(name));
    // The CSV is compared to the last byte; in the other formats just the start is.
    if (name.endsWith(u".csv"))
        QCOMPARE(bytes, start);
    else
        QVERIFY2(bytes.startsWith(start), bytes.left(20).constData());
}

void TestRatingWindow::openDisputesAsked_data() {
    QTest::addColumn<int>("answer"); // QMessageBox::StandardButton
    QTest::addColumn<QByteArray>("owl");
    // Both rows read as number, name, empty city and two questions. The first question is taken
    // either way; the answer decides whether the second is 0 or empty.
    QTest::newRow("Да: written as not taken") << int(QMessageBox::Yes) << QByteArray("1,Сова,,1,0");
    QTest::newRow("Нет: left empty") << int(QMessageBox::No) << QByteArray("1,Сова,,1,");
}

// An answer the jury has not ruled on is asked about before the table is written.
void TestRatingWindow::openDisputesAsked() {
    QFETCH(int, answer);
    QFETCH(QByteArray, owl);
    TourData tour;
    // Сова has a mark for the first of two questions and none for the second, the one in dispute.
    // The bytes are read back into a TourData so that the jury's part can be added to it.
    QVERIFY(TourFormat::Read(TourBytes(2, {{"Сова", "1"}, {"Ёж", "11"}}),
                             TourFormat::ReadPart::Whole, tour) == TourFormat::ReadStatus::Read);
    TourJury::Marks jury;
    jury.Disputes = {{1, 1, QStringLiteral("Пушкин")}};
    // The disputes travel in the tour's extras and so reach the file through the ordinary Write(),
    // where the window finds them.
    TourJury::Put(jury, tour.Extras);
    Write(QStringLiteral("1.tour"), TourFormat::Write(tour));
    FrmMain->NRating->trigger();
    QVERIFY(FrmRating);
    ThenChooseTours(QStringLiteral("\"1.tour\""));
    FrmRating->SpBAddTour->click();
    QCOMPARE(FrmRating->LBxTours->count(), 1);
    ChooseOut(Path("out.csv"), QStringLiteral("CSV UTF-8 (*.csv)"));
    // The question comes up on the write command and not on adding the file, so this answer is
    // queued after the dialogs are done.
    modal_->ThenPress(QMessageBox::StandardButton(answer));
    FrmRating->SpBMakeRating->click();
    const std::vector<SeenModal> seen = modal_->Messages();
    QVERIFY(!seen.empty());
    // The question must be the first box, ahead of the result, and count the single dispute.
    QCOMPARE(Describe(seen.front()),
             Describe(QuestionBox(QStringLiteral("Спорные ответы"),
                                  QStringLiteral("Есть нерешённые спорные ответы (1). Записать "
                                                 "их как не взятые?"))));
    const QList<QByteArray> lines = TextFile::ReadAll(Path("out.csv")).split('\n');
    QVERIFY(lines.size() > 2);
    QCOMPARE(lines[1].trimmed(), owl);
}

// Creates the QApplication that the windows need and that initTestCase() hands to the program.
QTEST_MAIN(TestRatingWindow)
#include "test_ratingwindow.moc"
