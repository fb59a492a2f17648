// Pictures of the jury's marks on a real display: the results table with disputed answers and a
// removed question, and the jury window (xvfb-run -a ./drive_jury <folder>).
#include "JuryWindow.h"
#include "MainWindow.h"
#include "ScoreSheet.h"
#include "StringGrid.h"
#include "Tournament.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <cstdio>

// Builds a 12-team, 12-question tournament in memory, counts it, adds disputes and removes a
// question. It then saves pictures of the table, the jury window, and the table after one ruling.
// Counting comes before the disputes, which go to teams found by Took().
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // QPixmap::save() creates no folders, so the path must exist before the first picture.
    QDir().mkpath(folder);
    TFrmMain w;
    FrmMain = &w;
    w.show();
    Tournament& doc = w.Document();
    doc.Kernel().TeamCount = 12;
    doc.Kernel().QuestionCount = 12;
    doc.LayOut();
    const QStringList names{"Сова",  "Ёжики", "Бобры",  "Сфинкс", "Лисы",        "Кот в мешке",
                            "Гамма", "Омега", "Дельта", "Аист",   "Буревестник", "Енот"};
    constexpr int q0 = ScoreSheet::FirstQuestionCol;
    for (int r = 1; r <= 12; ++r) {
        doc.Cells().SetCell(ScoreSheet::NumberCol, r, QString::number(r));
        doc.Cells().SetCell(ScoreSheet::NameCol, r, names[r - 1]);
        // Row 1 gives 7 for q = 0, left empty, and 12 % 11 = 1 for q = 1, marked. Row 12 repeats
        // row 1, so two teams tie.
        for (int q = 0; q < 12; ++q)
            if ((r * 7 + q * 5) % 11 < 6)
                doc.Cells().SetCell(q0 + q, r, QStringLiteral("1"));
    }
    doc.SetHeadings(QStringLiteral("Кубок осени"), QStringLiteral("Тур 2"), QString());
    (void)doc.Count();
    // Disputes where the cell is empty, as they are at a game.
    QStringList texts{"Пушкин А.", "пушкин  а.", "Лермонтов"};
    // takeFirst() shortens the list, so the loop ends once the texts run out.
    for (int r = 1; r <= 12 && !texts.isEmpty(); ++r)
        if (!doc.Team(r).Took(4))
            doc.SetDispute(r, 4, texts.takeFirst());
    // Searching from the last row up puts this single dispute on the lowest team without the
    // answer.
    for (int r = 12; r >= 1; --r)
        if (!doc.Team(r).Took(9)) {
            doc.SetDispute(r, 9, QStringLiteral("Эйфелева башня"));
            break;
        }
    (void)doc.RemoveQuestion(6, true);
    // index() takes the row first, unlike SetCell().
    w.SGd->setCurrentIndex(doc.Cells().index(1, 2));
    QTest::qWait(300);
    w.grab().save(folder + QStringLiteral("/table-disputes.png"));
    w.NJury->trigger();
    // Found by object name, which must stay "FrmJury".
    auto* jury = w.findChild<TFrmJury*>(QStringLiteral("FrmJury"));
    jury->SGdJury->setCurrentIndex(jury->SGdJury->model()->index(0, 0));
    jury->EdtComment->setText(QStringLiteral("автор принимает фамилию с инициалом"));
    jury->AcceptClick();
    QTest::qWait(300);
    jury->grab().save(folder + QStringLiteral("/jury-window.png"));
    w.grab().save(folder + QStringLiteral("/table-after-ruling.png"));
    std::printf("saved to %s\n", qPrintable(folder));
    w.Document().LeaveNoFiles();
    return 0;
}
