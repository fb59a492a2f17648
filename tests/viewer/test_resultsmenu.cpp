// The menu "Итоги" of the main window: its place and items, the results saved as a page or a
// PDF through SaveResultsDg, and the print dialog.
#include "AllWindows.h"
#include "ModalHelper.h"
#include "ScoreSheet.h"
#include "Tournament.h"
#include "ViewerFixture.h"

#include <QAction>
#include <QListWidget>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QXmlStreamReader>

namespace {

// The caption shared by the note boxes below; the menu's own title differs by the "&" of its
// shortcut key, so menu() spells it out.
const QString kCaption = QStringLiteral("Итоги");

// Three teams typed and counted, the rest without answers: Альфа took two questions, Бета and
// Гамма one each, Гамма's missed by more teams.
void CountThreeTeams(TFrmMain* w) {
    const QStringList names{"Альфа", "Бета", "Гамма"};
    for (int r = 1; r <= w->Kernel().TeamCount; ++r) {
        SetCell(ScoreSheet::NumberCol, r, QString::number(r));
        SetCell(ScoreSheet::NameCol, r,
                r <= 3 ? names[r - 1] : QStringLiteral("Команда %1").arg(r));
    }
    // A question weighs as many points as teams missed it. With N teams the first weighs N-2 and
    // the next two N-1 each, so Альфа has 2N-3, Гамма N-1 and Бета N-2; that one point puts Гамма
    // above Бета although both took one question.
    SetCell(ScoreSheet::FirstQuestionCol, 1, QStringLiteral("+"));
    SetCell(ScoreSheet::FirstQuestionCol + 1, 1, QStringLiteral("+"));
    SetCell(ScoreSheet::FirstQuestionCol, 2, QStringLiteral("+"));
    SetCell(ScoreSheet::FirstQuestionCol + 2, 3, QStringLiteral("+"));
    w->Image1Click();
}

// The first three body rows of the page's standings table, cells joined by "|".
QStringList PageStandings(const QByteArray& page) {
    // Rows are gathered only inside a tbody whose table has the id "standings". The separator goes
    // in only once the row has text, so an empty last cell still leaves a "|" at the end.
    QStringList rows;
    QXmlStreamReader xml(page);
    bool inTable = false, inBody = false;
    // atEnd() is also true after a parse error, so a malformed page ends the loop instead of
    // hanging it. Markup inside a td is such an error too, as readElementText() accepts plain text
    // only.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"table")
            inTable = xml.attributes().value(QStringLiteral("id")) == u"standings";
        else if (xml.name() == u"tbody")
            inBody = inTable;
        else if (inBody && xml.name() == u"tr")
            rows << QString();
        else if (inBody && xml.name() == u"td")
            rows.back() +=
                (rows.back().isEmpty() ? QString() : QStringLiteral("|")) + xml.readElementText();
    }
    // A parse error comes back as the only row, so the failed comparison in the test prints the
    // reader's message.
    return xml.hasError() ? QStringList{xml.errorString()} : rows.mid(0, 3);
}

} // namespace

// Each test builds its own windows and calls the click handlers directly. Answers for modal
// dialogs are queued in ModalHelper before the click that opens them, because a modal dialog holds
// up its caller until it is answered.
class TestResultsMenu : public QObject {
    Q_OBJECT
private slots:
    void init();
    void menu();
    void nothingCounted();
    void save_data();
    void save();
    void printDialog();
    void shootout();
};

// Qt Test runs this before each test function and each data row, so the settings are written anew
// before the windows are built.
void TestResultsMenu::init() {
    WriteSettings({});
}

void TestResultsMenu::menu() {
    AllWindows windows;
    TFrmMain* w = windows.main.get();
    auto* menu = w->findChild<QMenu*>(QStringLiteral("NResultsMenu"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("&Итоги"));
    QStringList items;
    // The order counts, and a separator would show up as a bare "=", so the comparison also proves
    // that there is none.
    for (QAction* a : menu->actions())
        items << a->objectName() + u'=' + a->text();
    QCOMPARE(items, (QStringList{"NShootout=Перестрелка…", "NResults=Итоги…",
                                 "NPrintResults=Печать итогов…"}));
    // Just before the Help menu.
    const QList<QAction*> bar = w->MM->actions();
    const auto at = bar.indexOf(menu->menuAction());
    // indexOf() gives -1 for a menu missing from the bar; both bounds are checked before bar[at +
    // 1] is read.
    QVERIFY(at >= 0 && at + 1 < bar.size());
    QCOMPARE(bar[at + 1], w->NHelp->menuAction());
    auto* dialog = w->findChild<QFileDialog*>(QStringLiteral("SaveResultsDg"));
    QVERIFY(dialog);
    QCOMPARE(dialog->nameFilters(),
             (QStringList{QStringLiteral("Страница (*.html)"), QStringLiteral("PDF (*.pdf)")}));
}

void TestResultsMenu::nothingCounted() {
    AllWindows windows;
    ModalHelper modal;
    windows.main->NResultsClick();
    windows.main->NPrintResultsClick();
    // The whole list is compared, so a file or print dialog opened besides the two notes would
    // fail the test as well.
    QCOMPARE(DescribeAll(modal.seen),
             DescribeAll({NoteBox(kCaption, "Итогов пока нет: таблица ещё не подсчитана"),
                          NoteBox(kCaption, "Итогов пока нет: таблица ещё не подсчитана")}));
}

void TestResultsMenu::save_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("page") << QStringLiteral("итоги.html") << QByteArray("<!DOCTYPE html>");
    QTest::newRow("PDF") << QStringLiteral("итоги.pdf") << QByteArray("%PDF-");
}

void TestResultsMenu::save() {
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    AllWindows windows;
    TFrmMain* w = windows.main.get();
    ModalHelper modal;
    CountThreeTeams(w);
    // Drops whatever the counting showed, leaving only the dialogs of the save to compare.
    modal.seen.clear();
    modal.ThenChooseFile(path);
    w->NResultsClick();
    QCOMPARE(DescribeAll(modal.seen),
             DescribeAll({FileDialog(QStringLiteral("SaveResultsDg"), "Сохранить итоги"),
                          NoteBox(kCaption, "Итоги сохранены")}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY2(bytes.startsWith(start), bytes.left(40).constData());
    // Only the page can be read back as XML; for the PDF the opening bytes are the whole check.
    if (start.startsWith('<'))
        QCOMPARE(PageStandings(bytes),
                 (QStringList{"1|1|Альфа|2|2", "2|3|Гамма|1|1", "3|2|Бета|1|1"}));
}

void TestResultsMenu::printDialog() {
#ifdef Q_OS_WIN
    QSKIP("the system's own print dialog there is no Qt window to answer");
#endif
    AllWindows windows;
    TFrmMain* w = windows.main.get();
    ModalHelper modal;
    CountThreeTeams(w);
    modal.seen.clear();
    // Cancelling closes the dialog without printing; the test only proves that it opens once there
    // are results.
    modal.ThenCancel();
    w->NPrintResultsClick();
    QCOMPARE(modal.seen.size(), std::size_t(1));
    QCOMPARE(modal.seen[0].objectName, QStringLiteral("PrintResultsDg"));
}

// Two pairs tied: the first inside the prizes, shared; the second across the third place, a
// shootout, settled through FrmShootout.
void TestResultsMenu::shootout() {
    QTemporaryDir dir;
    AllWindows windows;
    TFrmMain* w = windows.main.get();
    ModalHelper modal;
    const QStringList names{"Альфа", "Бета", "Гамма", "Дельта"};
    for (int r = 1; r <= w->Kernel().TeamCount; ++r) {
        SetCell(ScoreSheet::NumberCol, r, QString::number(r));
        SetCell(ScoreSheet::NameCol, r,
                r <= 4 ? names[r - 1] : QStringLiteral("Команда %1").arg(r));
    }
    // Four teams take the first question and two of them the second: Альфа and Бета tie on 2,
    // Гамма and Дельта on 1. Places 1–2 lie within the first three, while 3–4 straddle the last
    // prize.
    for (int r = 1; r <= 4; ++r)
        SetCell(ScoreSheet::FirstQuestionCol, r, QStringLiteral("+"));
    for (int r = 1; r <= 2; ++r)
        SetCell(ScoreSheet::FirstQuestionCol + 1, r, QStringLiteral("+"));
    w->Image1Click();
    // Saves the page under the given name and reads its standings back; a file that can't be
    // opened gives an empty list, which fails the comparison. Each call also adds its dialogs to
    // modal.seen, hence the clearing before the later checks.
    auto standings = [&](const QString& name) {
        modal.ThenChooseFile(dir.filePath(name));
        w->NResultsClick();
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? PageStandings(f.readAll()) : QStringList();
    };
    QCOMPARE(standings(QStringLiteral("open.html")),
             (QStringList{"1–2|1|Альфа|2|2|", "1–2|2|Бета|2|2|", "3–4|3|Гамма|1|1|перестрелка"}));

    modal.seen.clear();
    QStringList listed;
    // Runs while the shootout dialog is open, inside NShootoutClick(). A failed QVERIFY here
    // returns from the lambda only, not from the test.
    modal.Then([&listed](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("LBxShootout"));
        QVERIFY(list);
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        // Row 1 is Дельта, the second in the list; one step up puts it ahead of Гамма.
        list->setCurrentRow(1);
        QVERIFY(QMetaObject::invokeMethod(dialog, "UpClick"));
        QVERIFY(QMetaObject::invokeMethod(dialog, "OkClick"));
    });
    w->NShootoutClick();
    QCOMPARE(modal.seen.size(), std::size_t(1));
    QCOMPARE(modal.seen[0].objectName, QStringLiteral("FrmShootout"));
    QCOMPARE(listed, (QStringList{"Гамма", "Дельта"}));
    // The shared 3–4 becomes a plain 3 for Дельта, team number 4, and the mark in the last cell
    // changes from an open shootout to a settled one. The tie for 1–2 stays shared.
    QCOMPARE(standings(QStringLiteral("settled.html")),
             (QStringList{"1–2|1|Альфа|2|2|", "1–2|2|Бета|2|2|", "3|4|Дельта|1|1|П"}));
    // Nothing left to settle; the result undone, the shootout is open again.
    modal.seen.clear();
    w->NShootoutClick();
    QCOMPARE(DescribeAll(modal.Messages()),
             DescribeAll({NoteBox(QStringLiteral("Перестрелка"),
                                  "Перестрелки нет: ничьих через призовое место нет")}));
    // A single undo must take back the whole shootout result, so neither saving the page nor the
    // refused click above may add a step of its own to the history.
    w->Document().History().undo();
    QCOMPARE(standings(QStringLiteral("undone.html")),
             (QStringList{"1–2|1|Альфа|2|2|", "1–2|2|Бета|2|2|", "3–4|3|Гамма|1|1|перестрелка"}));
}

// The tests build real windows, which need the QApplication this macro creates.
QTEST_MAIN(TestResultsMenu)
#include "test_resultsmenu.moc"
