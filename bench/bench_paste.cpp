// Pastes of 20 million characters in every shape that once froze the program, into the grid and
// into an open cell editor, on the largest table (255 teams, 250 questions): the time of each, and
// the resident memory after it, against before. Run on demand: ./bench_paste
#include "GridEditing.h"
#include "MainWindow.h"
#include "StringGridModel.h"
#include "Widgets.h"
#include "WorstOrder.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QUndoStack>
#include <cstdio>

namespace {

// Counted in QString's 16-bit units, so the text of a full-size shape takes about 40 MB.
constexpr qsizetype Size = 20'000'000;

struct Shape {
    // A function rather than a ready string, so that the huge texts are built one at a time, each
    // just before its paste.
    const char* name;
    QString (*make)();
};

// Joins whole copies of the unit without passing Size: a unit of 2,000,001 characters fits 9
// times, giving 18,000,009. The unit must not be empty, or the loop would not end.
QString Repeated(const QString& unit) {
    QString s;
    s.reserve(Size);
    while (s.size() + unit.size() <= Size)
        s += unit;
    return s;
}

const Shape Shapes[] = {
    {"20 M line breaks", [] { return QString(Size, u'\n'); }},
    {"20 M tabs on one line", [] { return QString(Size, u'\t'); }},
    {"one line of 20 M letters", [] { return QString(Size, u'a'); }},
    {"1000 lines of 10001 fields",
     [] {
         QString line = QStringLiteral("x\t").repeated(10000) + QStringLiteral("x\n");
         return line.repeated(Size / line.size());
     }},
    {"2 M-letter values, tab-separated", [] { return Repeated(QString(2'000'000, u'b') + u'\t'); }},
    {"CR LF pairs", [] { return QStringLiteral("\r\n").repeated(Size / 2); }},
};

// Answers the note a paste shows, as the operator would.
void AnswerNotes() {
    // Queued before the paste, because a modal note would hold up the key event until it is
    // closed. The timer then fires in the note's own event loop; if no note opens, it fires at a
    // later processEvents and finds nothing to accept.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
}

void Key(QWidget* to, int key, Qt::KeyboardModifiers mods) {
    // sendEvent returns only after the key is handled, so the event can live on the stack and the
    // caller's timer covers the whole paste.
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(to, &press);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TFrmMain window;
    FrmMain = &window;
    window.SetAlphaBlend(false);
    window.show();
    window.Kernel().TeamCount = 255;
    window.Kernel().QuestionCount = 250;
    window.SetUpTable();
    QApplication::processEvents();
    TStringGrid* grid = window.SGd;
    grid->setFocus();

    std::printf("paste of 20 M characters into a table of 255 teams and 250 questions\n");
    for (const bool editor : {false, true}) {
        for (const Shape& shape : Shapes) {
            window.SetUpTable(); // empty cells, a new history
            // Row 1, column 2 is the name cell of the first team.
            grid->setCurrentIndex(window.Cells().index(1, 2));
            QApplication::processEvents();
            // Read before the clipboard text exists; the clipboard is emptied again before the
            // second reading, so the difference is meant to show what the paste leaves behind.
            const long before = Bench::ResidentKb();
            double ms = 0;
            {
                QApplication::clipboard()->setText(shape.make());
                QWidget* target = grid;
                if (editor) {
                    grid->edit(grid->currentIndex());
                    // The open editor is a widget of its own, and the key has to go to it instead
                    // of the grid.
                    target = grid->indexWidget(grid->currentIndex());
                }
                AnswerNotes();
                QElapsedTimer t;
                t.start();
                Key(target, Qt::Key_V, Qt::ControlModifier);
                ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
                // Return commits the text outside the timed part. The editor is looked up again
                // because the paste may have closed it.
                if (editor && grid->indexWidget(grid->currentIndex()))
                    Key(grid->indexWidget(grid->currentIndex()), Qt::Key_Return, Qt::NoModifier);
                QApplication::clipboard()->clear();
            }
            grid->viewport()->repaint();
            QApplication::processEvents();
            const long after = Bench::ResidentKb();
            std::printf("  %-8s %-34s %8.1f ms   memory %+7ld kB   history %d step(s)\n",
                        editor ? "editor" : "grid", shape.name, ms, after - before,
                        window.SGdEditing->History()->count());
        }
    }
    // Cleared while the window still exists, so that the global does not dangle during its
    // destruction.
    FrmMain = nullptr;
    return 0;
}
