// Drives the viewer's hall screen on a real display, for pictures and for the check that it
// opens full screen on a second screen:
//     drive_hall <pictures folder>      12, 60 and 255 counted teams, every page of each
//                                       (255: the first two), full screen on this display
//     drive_hall --second-screen        opens the hall as the menu does; succeeds when it
//                                       is full screen on a screen the main window is not on
//     drive_hall --rows <folder>        40 teams, every page at the default row height and at
//                                       the largest, set by keys typed into the results table;
//                                       succeeds when the keys worked and the main window kept
//                                       the keyboard throughout
//     drive_hall --web <folder>         12 teams with "Итоги на телефоны" on (listening on the
//                                       loopback only): the hall with the address's QR code
// It writes Tablivo.ini and Temp.tmp beside itself: run it from a folder of its own.
// Test-only: the programs themselves take no arguments.
#include "AllWindows.h"
#include "Application.h"
#include "HallWindow.h"
#include "IniFile.h"
#include "ModalHelper.h"
#include "ViewerFixture.h"
#include "Widgets.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QRandomGenerator>
#include <QScreen>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <cstdio>

namespace {

const QStringList Names{"Сборная физфака",
                        "Без гарантий",
                        "Тайные знания",
                        "Сова Минервы",
                        "Лига выдающихся джентльменов",
                        "Понты Пилата",
                        "Ясный перец",
                        "Гуманитарный десант",
                        "Дети капитана Гранта",
                        "Кот Шрёдингера",
                        "Ноль эмоций",
                        "Полный вперёд",
                        "Синий троллейбус",
                        "Эффект бабочки",
                        "Знатоки из Коврова",
                        "Бриллиантовая рука"};

void Settings(int teams) {
    WriteSettings({"[Main]", "ComAmount=" + QString::number(teams), "AmountQ=20",
                   "NameTournament=Кубок города", "Complementary=Третий тур, 12 апреля",
                   "Link=quiz.example"});
}

// `teams` teams of differing strength over 20 questions, counted, ties included.
void Tour(int teams) {
    QRandomGenerator random(teams);
    for (int r = 1; r <= teams; ++r) {
        const int i = r - 1;
        QString name = Names[i % Names.size()];
        if (i >= Names.size())
            name += QStringLiteral(" %1").arg(i / Names.size() + 1);
        SetCell(1, r, QString::number(r));
        SetCell(2, r, name);
        const int strength = 20 + static_cast<int>(random.bounded(70));
        for (int q = 0; q < 20; ++q)
            if (static_cast<int>(random.bounded(100)) < strength - q)
                SetCell(3 + q, r, QStringLiteral("+"));
    }
    FrmMain->Image1Click();
}

bool Save(QWidget* w, const QString& folder, const QString& name) {
    QApplication::processEvents();
    const QSize size = w->screen()->geometry().size();
    const QString file = folder + u'/' +
                         QStringLiteral("hall-%1-%2x%3-x%4.png")
                             .arg(name)
                             .arg(size.width())
                             .arg(size.height())
                             .arg(qRound(w->devicePixelRatioF()));
    std::printf("%s\n", qPrintable(file));
    return w->grab().save(file);
}

int Pictures(const QString& folder) {
    bool saved = true;
    for (const int teams : {12, 60, 255}) {
        Settings(teams);
        AllWindows windows;
        ModalHelper modal; // a box nobody expects is answered, not waited on
        Tour(teams);
        FrmMain->NHall->trigger();
        TFrmHall* hall = FrmHall;
        hall->ActFullScreen->trigger(); // F11
        QTest::qWait(300);
        const int pages = std::min(hall->PageCount(), teams == 255 ? 2 : hall->PageCount());
        for (int p = 1; p <= pages; ++p) {
            saved = Save(hall, folder, QStringLiteral("%1-p%2").arg(teams).arg(p)) && saved;
            hall->TPageTimer();
        }
        std::printf("%d teams: %d pages of %d rows, rows %d px\n", teams, hall->PageCount(),
                    hall->RowsPerPage(), hall->RowHeight());
    }
    return saved ? 0 : 1;
}

// Digits as drawn in `font`: the height of their ink, in pixels.
int DigitHeight(const QFont& font) {
    return qRound(QFontMetricsF(font).tightBoundingRect(QStringLiteral("0123456789")).height());
}

// A key typed into the results table, as the operator types it.
void TableKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(FrmMain->SGd, key, modifiers);
    QTest::qWait(300);
}

bool MainKeepsKeyboard(const char* after) {
    const bool kept = QApplication::activeWindow() == FrmMain;
    std::printf("  after %s: %s\n", after,
                kept ? "the main window keeps the keyboard" : "THE HALL TOOK THE KEYBOARD");
    return kept;
}

// The sizes a reader at the back meets, and where the pages fall.
void Describe(TFrmHall* hall) {
    QStringList pages;
    QTableView* view = hall->SGdHall;
    for (int p = 0; p < hall->PageCount(); ++p) {
        pages << QStringLiteral("%1-%2")
                     .arg(view->rowAt(0) + 1)
                     .arg(view->rowAt(view->viewport()->height() - 1) + 1);
        hall->TPageTimer();
    }
    std::printf("  rows of 1/%d of the screen: %d px, text %d px (digits %d px high), strip %d px "
                "(digits %d px high), %d pages of up to %d rows: %s\n",
                hall->RowsPerScreen(), hall->RowHeight(), view->font().pixelSize(),
                DigitHeight(view->font()), hall->SGdTakes->font().pixelSize(),
                DigitHeight(hall->SGdTakes->font()), hall->PageCount(), hall->RowsPerPage(),
                qPrintable(pages.join(QStringLiteral(", "))));
}

int Rows(const QString& folder) {
    const int teams = 40;
    Settings(teams);
    AllWindows windows;
    ModalHelper modal;
    Tour(teams);
    FrmMain->activateWindow();
    bool ok = QTest::qWaitForWindowActive(FrmMain);
    FrmMain->SGd->setFocus();
    TableKey(Qt::Key_F8);
    TFrmHall* hall = FrmHall;
    ok = hall && hall->isVisible() && MainKeepsKeyboard("F8") && ok;
    if (!hall)
        return 1;
    TableKey(Qt::Key_F11);
    ok = hall->isFullScreen() && MainKeepsKeyboard("F11") && ok;
    bool saved = true;
    for (const int step : {0, 1}) {
        if (step == 1) {
            for (int i = 0; i < 6; ++i) {
                TableKey(Qt::Key_Plus, Qt::ControlModifier);
                if (i < 5)
                    Describe(hall);
            }
            ok = hall->RowsPerScreen() == 12 && MainKeepsKeyboard("Ctrl+plus") && ok;
        }
        Describe(hall);
        for (int p = 1; p <= hall->PageCount(); ++p) {
            saved = Save(hall, folder,
                         QStringLiteral("rows%1-p%2").arg(hall->RowsPerScreen()).arg(p)) &&
                    saved;
            hall->TPageTimer();
        }
    }
    TableKey(Qt::Key_Space);
    ok = !hall->Paging() && hall->LblPause->isVisible() && MainKeepsKeyboard("Space") && ok;
    saved = Save(hall, folder, QStringLiteral("rows12-paused")) && saved;
    TableKey(Qt::Key_Escape);
    ok = !hall->isFullScreen() && MainKeepsKeyboard("Esc") && ok;
    // Back to the thirtieth for the next run from this folder.
    for (int i = 0; i < 6; ++i)
        TableKey(Qt::Key_Minus, Qt::ControlModifier);
    ok = hall->RowsPerScreen() == 30 && ok;
    std::printf("%s\n", ok ? "keys from the table: ok" : "keys from the table: FAILED");
    return ok && saved ? 0 : 1;
}

int SecondScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    Settings(60);
    AllWindows windows;
    ModalHelper modal;
    Tour(60);
    FrmMain->move(screens.first()->geometry().topLeft());
    FrmMain->activateWindow();
    QTest::qWait(200);
    FrmMain->NHall->trigger();
    QTest::qWait(1000);
    TFrmHall* hall = FrmHall;
    for (const QScreen* s : screens)
        std::printf("screen %s: %d,%d %dx%d\n", qPrintable(s->name()), s->geometry().x(),
                    s->geometry().y(), s->geometry().width(), s->geometry().height());
    const QRect g = hall->geometry();
    std::printf("main window on %s; hall on %s at %d,%d %dx%d, full screen %s\n",
                qPrintable(FrmMain->screen()->name()), qPrintable(hall->screen()->name()), g.x(),
                g.y(), g.width(), g.height(), hall->isFullScreen() ? "yes" : "no");
    // On one screen it stands beside the main window where there is room.
    if (!hall->isFullScreen())
        std::printf("   over the main window: %s\n",
                    hall->frameGeometry().intersects(FrmMain->frameGeometry()) ? "yes" : "no");
    const bool kept = MainKeepsKeyboard("opening");
    std::fflush(stdout);
    const bool ok = screens.size() > 1 && hall->screen() != FrmMain->screen() &&
                    hall->isFullScreen() && g == hall->screen()->geometry() && kept;
    // Left open for a picture of the whole display: the caller ends the program.
    if (qEnvironmentVariableIsSet("DRIVE_HALL_WAIT"))
        QTest::qWait(qEnvironmentVariableIntValue("DRIVE_HALL_WAIT"));
    return ok ? 0 : 1;
}

} // namespace

// The hall while the standings go to the phones; the server listens on the loopback only.
int WebPicture(const QString& folder) {
    Settings(12);
    QTcpServer probe; // 8080 as the program's default when it is free here, else any port
    const bool free = probe.listen(QHostAddress::LocalHost, 8080);
    if (!free)
        probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    IniFile ini = IniFile::ForUpdate(SettingsPath());
    ini.WriteInteger(u"Main", u"WebPort", port);
    ini.UpdateFile();
    AllWindows windows;
    ModalHelper modal;
    FrmMain->SetWebShareAddress(QHostAddress::LocalHost);
    Tour(12);
    FrmMain->NHall->trigger();
    FrmHall->ActFullScreen->trigger();
    FrmMain->NWebShare->trigger();
    QTest::qWait(300);
    if (!FrmMain->NWebShare->isChecked() || !FrmHall->LblWebQr || !FrmHall->LblWebQr->isVisible()) {
        std::fprintf(stderr, "drive_hall: the address is not on the hall\n");
        return 1;
    }
    std::printf("address on the hall: %s\n", qPrintable(FrmHall->LblWebAddress->text()));
    return Save(FrmHall, folder, QStringLiteral("web")) ? 0 : 1;
}

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Application::Start(app, QStringLiteral("Tablivo"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 2 && args[1] == u"--second-screen")
        return SecondScreen();
    if (args.size() == 3 && args[1] == u"--rows")
        return Rows(args[2]);
    if (args.size() == 3 && args[1] == u"--web")
        return WebPicture(args[2]);
    if (args.size() == 2)
        return Pictures(args[1]);
    std::fprintf(
        stderr,
        "usage: drive_hall <pictures folder> | --second-screen | --rows <pictures folder>\n");
    return 2;
}
