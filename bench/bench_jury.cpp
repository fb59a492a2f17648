// The jury at 255 teams x 250 questions with 500 disputed answers: a ruling with its count and
// autosave, beside the compute command alone; a dispute marked; the jury window opened and its
// list rebuilt. Figures only (QT_QPA_PLATFORM=offscreen ./bench_jury).
#include "Jury.h"
#include "JuryWindow.h"
#include "Tournament.h"
#include "WorstOrder.h"

#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

using namespace Bench;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    constexpr int teams = 255, questions = 250, disputes = 500;
    Tournament doc;
    doc.Kernel().TeamCount = teams;
    doc.Kernel().QuestionCount = questions;
    doc.LayOut();
    doc.TakeWholeTour(WorstOrderTour(teams, questions));
    // Two disputes a question, three wordings in all, in letter cases of their own.
    for (int i = 0; i < disputes; ++i) {
        const int q = i / 2;
        const int row = (i % 2) * 128 + (i * 37) % 127 + 1;
        doc.SetDispute(row, q,
                       i % 3 ? QStringLiteral("Ответ %1").arg(i % 3)
                             : QStringLiteral("ОТВЕТ %1").arg(i % 3));
    }
    const std::vector<JuryRow> rows = JuryRows(doc.Cells(), 1);
    std::printf("bench_jury: %d teams, %d questions, %d disputes in %zu rows of the jury\n", teams,
                questions, disputes, rows.size());
    const JuryRow& group = rows[rows.size() / 2];
    bool accept = true;
    Print("count with autosave (the compute command)", Measure([&] { (void)doc.Count(); }));
    Print("ruling: marks, count, autosave", Measure([&] {
              (void)doc.Rule(group.Question, group.Key,
                             accept ? TourJury::Verdict::Accepted : TourJury::Verdict::Declined);
              accept = !accept;
          }));
    bool removed = true;
    Print("question removed or returned, count, autosave", Measure([&] {
              (void)doc.RemoveQuestion(7, removed);
              removed = !removed;
          }));
    int n = 0;
    Print("dispute marked (one step of the history)",
          Measure([&] { doc.SetDispute(200, 249, QStringLiteral("Текст %1").arg(++n)); }));
    Print("jury rows grouped", Measure([&] { (void)JuryRows(doc.Cells(), 1); }));
    TFrmJury* jury = nullptr;
    Print("jury window created and shown", Measure(
                                               [&] {
                                                   delete jury;
                                                   jury = nullptr;
                                               },
                                               [&] {
                                                   jury = new TFrmJury(doc, nullptr);
                                                   jury->show();
                                                   QCoreApplication::processEvents();
                                               }));
    Print("jury window's list rebuilt", Measure([&] { jury->Refresh(); }));
    delete jury;

    // An evening of three saved tours and a fourth on screen: a ruling on the first tour writes
    // its file and the two after it, each durably, and counts the table.
    QTemporaryDir dir;
    struct Yes : TournamentQuestions {
        bool ReadIncompleteFile(const QString&) override { return true; }
    } yes;
    for (int t = 1; t <= 3; ++t) {
        const QString path = dir.filePath(QStringLiteral("t%1.tour").arg(t));
        doc.Save(path);
        if (!doc.Continue(path, yes).Done())
            return 1;
        (void)doc.Count();
    }
    const QString first = doc.EarlierTours().front();
    accept = true;
    Print("ruling on the first of three earlier tours, 3 files",
          Measure([] {},
                  [&] {
                      (void)doc.ChangeEarlierTour(
                          first,
                          [&](Tournament& tour) {
                              tour.RuleCells(group.Question, group.Key,
                                             accept ? TourJury::Verdict::Accepted
                                                    : TourJury::Verdict::Declined);
                          },
                          yes);
                      accept = !accept;
                  },
                  5));
    QFile::remove(Tournament::AutosavePath());
    return 0;
}
