// Drives the viewer's hall screen on a real display, for pictures and for the check that it
// opens full screen on a second screen:
//     drive_hall <pictures folder>      12, 60 and 255 counted teams, every page of each
//                                       (255: the first two), full screen on this display
//     drive_hall --second-screen        opens the hall as the menu does; succeeds when it
//                                       is full screen on a screen the main window is not on
// It writes Tablivo.ini and Temp.tmp beside itself: run it from a folder of its own.
// Test-only: the programs themselves take no arguments.
#include "AllWindows.h"
#include "Application.h"
#include "HallWindow.h"
#include "ModalHelper.h"
#include "ViewerFixture.h"

#include <QAction>
#include <QApplication>
#include <QRandomGenerator>
#include <QScreen>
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

int SecondScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    Settings(60);
    AllWindows windows;
    ModalHelper modal;
    Tour(60);
    FrmMain->move(screens.first()->geometry().topLeft());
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
    std::fflush(stdout);
    const bool ok = screens.size() > 1 && hall->screen() != FrmMain->screen() &&
                    hall->isFullScreen() && g == hall->screen()->geometry();
    // Left open for a picture of the whole display: the caller ends the program.
    if (qEnvironmentVariableIsSet("DRIVE_HALL_WAIT"))
        QTest::qWait(qEnvironmentVariableIntValue("DRIVE_HALL_WAIT"));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Application::Start(app, QStringLiteral("Tablivo"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 2 && args[1] == u"--second-screen")
        return SecondScreen();
    if (args.size() == 2)
        return Pictures(args[1]);
    std::fprintf(stderr, "usage: drive_hall <pictures folder> | --second-screen\n");
    return 2;
}
