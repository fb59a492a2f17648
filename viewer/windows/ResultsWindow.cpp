// TFrmMain: the menu "Итоги": the results of the table as the hall has them, saved as a page or
// a PDF, or printed; and the shootout between teams tied across the prize line.
#include "ResultsWindow.h"
#include "MainWindow.h"

#include "Application.h"
#include "GridEditing.h"
#include "ResultsPdf.h"
#include "Standings.h"
#include "TableResults.h"
#include "TextFile.h"
#include "Tournament.h"
#include "Widgets.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a results document from the standings last published, to be saved as a page or PDF or
// printed, and lets the operator order teams tied across the prize line. Each of the three
// commands calls CommitOpenEditor on the grid before anything reads the table, then stops with a
// message if there is nothing to work on. Saving and printing share ResultsDocument() for the
// content and PageProgress for page-by-page drawing. The shootout dialog holds nothing but a list
// of names, and its order reaches the tournament only through OkClick. FrmShootout is created at
// first use and kept for later ones.
TFrmShootout* FrmShootout = nullptr;

namespace {

const QString kResultsCaption = QStringLiteral("Итоги");

// The PDF and the print draw page by page; past half a second a progress bar shows, and its
// button stops the drawing.
class PageProgress {
public:
    explicit PageProgress(QWidget* owner)
        : dialog_(QStringLiteral("Итоги: страницы…"), QStringLiteral("Отмена"), 0, 1, owner) {
        dialog_.setObjectName(QStringLiteral("ResultsProgress"));
        dialog_.setWindowTitle(kResultsCaption);
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(500);
        // With auto reset on, a value equal to the maximum would reset the dialog inside
        // setValue(), just before the callback reads wasCanceled().
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
        dialog_.setValue(0);
    }
    // The returned function keeps a pointer to this object, so it must not be called after the
    // PageProgress is gone. It returns false once the button was pressed.
    Results::Progress Callback() {
        return [this](int done, int total) {
            // The maximum goes first so that the value falls within it: page 3 of 8 lies outside
            // the initial range of 0 to 1. A total of 0 becomes 1, since a range of 0 to 0 would
            // show a busy bar without progress.
            dialog_.setMaximum(std::max(1, total));
            dialog_.setValue(done); // a modal progress dialog lets the events through here
            return !dialog_.wasCanceled();
        };
    }

private:
    QProgressDialog dialog_;
};

} // namespace

void TFrmMain::CreateResultsMenu() {
    NResultsMenu = MM->addMenu(QStringLiteral("&Итоги"));
    NResultsMenu->setObjectName(QStringLiteral("NResultsMenu"));
    NResultsMenu->menuAction()->setObjectName(QStringLiteral("NResultsMenuItem"));
    NShootout =
        MenuAction(this, "NShootout", QStringLiteral("Перестрелка…"), &TFrmMain::NShootoutClick);
    NResults = MenuAction(this, "NResults", QStringLiteral("Итоги…"), &TFrmMain::NResultsClick);
    NPrintResults = MenuAction(this, "NPrintResults", QStringLiteral("Печать итогов…"),
                               &TFrmMain::NPrintResultsClick);
    NResultsMenu->addActions({NShootout, NResults, NPrintResults});

    SaveResultsDg = new QFileDialog(this);
    SaveResultsDg->setObjectName(QStringLiteral("SaveResultsDg"));
    SaveResultsDg->setWindowTitle(QStringLiteral("Сохранить итоги"));
    SaveResultsDg->setOption(QFileDialog::DontUseNativeDialog);
    SaveResultsDg->setAcceptMode(QFileDialog::AcceptSave);
    SaveResultsDg->setFileMode(QFileDialog::AnyFile);
    SaveResultsDg->setNameFilters(
        {QStringLiteral("Страница (*.html)"), QStringLiteral("PDF (*.pdf)")});
    SaveResultsDg->setDefaultSuffix(QStringLiteral("html"));
    SaveResultsDg->selectFile(QStringLiteral("Итоги"));
    // Keeps the suffix in step with the chosen filter: "Итоги" typed without one becomes Итоги.pdf
    // under the PDF filter and Итоги.html under the other.
    connect(SaveResultsDg, &QFileDialog::filterSelected, SaveResultsDg, [this](const QString& f) {
        SaveResultsDg->setDefaultSuffix(f.contains(u"*.pdf") ? QStringLiteral("pdf")
                                                             : QStringLiteral("html"));
    });
}

Results::Document TFrmMain::ResultsDocument() const {
    const Standings& published = Document().Published();
    Results::Document doc = TableResults(published, !settings_.SortedOnPoints);
    // The evening's earlier tours, from their files: a column each, and what the jury did there.
    struct : TournamentQuestions {
        // Agrees at once to read an incomplete file, so that this question does not reach the
        // operator while the results are put together.
        bool ReadIncompleteFile(const QString&) override { return true; }
    } ask;
    std::vector<TourData> earlier;
    std::vector<JuryRow> jury;
    const std::vector<QString> files = Document().EarlierTours();
    for (std::size_t i = 0; i < files.size(); ++i) {
        Tournament tour;
        // A tour that does not load ends the walk, and none after it is taken; those already read
        // keep the numbers 1, 2 and so on without a gap.
        if (!tour.Load(files[i], ask).Done())
            break;
        earlier.push_back(tour.ToTourData());
        for (JuryRow& row : JuryRows(tour.Cells(), int(i) + 1)) {
            row.File = files[i];
            jury.push_back(std::move(row));
        }
    }
    // The current tour is numbered after the earlier ones: with two read, its rows get 3. They
    // come from the live cells, whereas the standings above are the published copy, and their File
    // is not set here.
    for (JuryRow& row : JuryRows(Document().Cells(), int(earlier.size()) + 1))
        jury.push_back(std::move(row));
    AddEarlierTours(doc, published, earlier);
    AddJuryNotes(doc, jury);
    return doc;
}

bool TFrmMain::ResultsToShow() {
    // A Serial of 0 means nothing has been counted yet; published standings without a single team
    // are refused as well.
    if (Document().Published().Serial != 0 && Document().Published().TeamCount() > 0)
        return true;
    Application::ShowMessage(QStringLiteral("Итогов пока нет: таблица ещё не подсчитана"),
                             kResultsCaption);
    return false;
}

void TFrmMain::NResultsClick() {
    CommitOpenEditor(SGd);
    Application::Run([this] {
        if (!ResultsToShow())
            return;
        if (!ChooseTourFile(SaveResultsDg))
            return;
        QString path = SaveResultsDg->selectedFiles().constFirst();
        // The file name decides first and the filter only when the name is neither kind: a PDF
        // name gives a PDF under either filter, while a name ending in .txt follows the filter.
        const bool pdf =
            Results::IsPdfName(path) ||
            (!Results::IsHtmlName(path) && SaveResultsDg->selectedNameFilter().contains(u"*.pdf"));
        const Results::Document doc = ResultsDocument();
        QByteArray bytes;
        if (pdf) {
            // Lives only in this branch, so the progress dialog is gone before the message that
            // the results were saved.
            PageProgress progress(this);
            bytes = Results::Pdf(doc, progress.Callback());
            // Empty bytes mean there is no PDF to write. Leaving here, ahead of Replace, keeps a
            // file already at that path as it was.
            if (bytes.isEmpty()) {
                Application::ShowMessage(QStringLiteral("Итоги не сохранены"), kResultsCaption);
                return;
            }
        } else {
            bytes = Results::Html(doc);
        }
        TextFile::Replace(path, bytes);
        Application::ShowMessage(QStringLiteral("Итоги сохранены"), kResultsCaption);
    });
}

void TFrmMain::NPrintResultsClick() {
    CommitOpenEditor(SGd);
    Application::Run([this] {
        if (!ResultsToShow())
            return;
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(Document().Name());
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("PrintResultsDg"));
        dialog.setWindowTitle(QStringLiteral("Печать итогов"));
        if (dialog.exec() != QDialog::Accepted)
            return;
        PageProgress progress(this);
        // Only a failure is reported; a finished print ends without a message.
        if (!Results::Paint(ResultsDocument(), printer, progress.Callback()))
            Application::ShowMessage(QStringLiteral("Итоги не напечатаны"), kResultsCaption);
    });
}

void TFrmMain::NShootoutClick() {
    CommitOpenEditor(SGd);
    Application::Run([this] {
        // Ties are looked up in the published standings, not in the grid, and one group is handled
        // per command.
        const QStringList group = FirstOpenShootout(Document().Published());
        if (group.isEmpty()) {
            Application::ShowMessage(QStringLiteral("Перестрелки нет: ничьих через призовое "
                                                    "место нет"),
                                     QStringLiteral("Перестрелка"));
            return;
        }
        if (!FrmShootout)
            FrmShootout = new TFrmShootout(this);
        // The dialog is reused, so the list is refilled each time and an order abandoned with
        // Cancel does not linger.
        FrmShootout->ShowTeams(group);
        FrmShootout->exec();
    });
}

TFrmShootout::TFrmShootout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmShootout"));
    setWindowTitle(QStringLiteral("Перестрелка"));
    auto* note = new QLabel(
        QStringLiteral("Команды в порядке мест по итогам перестрелки, первая — выше:"), this);
    note->setObjectName(QStringLiteral("LblShootout"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    LBxShootout = new QListWidget(this);
    LBxShootout->setObjectName(QStringLiteral("LBxShootout"));
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons in a dialog are auto-default otherwise, and Enter on a focused "Выше" would move
        // a team instead of pressing the default "Готово".
        b->setAutoDefault(false);
        return b;
    };
    SpBUp = button("SpBUp", QStringLiteral("Выше"));
    SpBDown = button("SpBDown", QStringLiteral("Ниже"));
    SpBOk = button("SpBOk", QStringLiteral("Готово"));
    SpBCancel = button("SpBCancel", QStringLiteral("Отмена"));
    SpBOk->setDefault(true);
    connect(SpBUp, &QPushButton::clicked, this, &TFrmShootout::UpClick);
    connect(SpBDown, &QPushButton::clicked, this, &TFrmShootout::DownClick);
    connect(SpBOk, &QPushButton::clicked, this, &TFrmShootout::OkClick);
    connect(SpBCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* moves = new QVBoxLayout;
    moves->addWidget(SpBUp);
    moves->addWidget(SpBDown);
    moves->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(LBxShootout, 1);
    middle->addLayout(moves);
    auto* leave = new QHBoxLayout;
    leave->addStretch();
    leave->addWidget(SpBOk);
    leave->addWidget(SpBCancel);
    auto* all = new QVBoxLayout(this);
    all->addWidget(note);
    all->addLayout(middle, 1);
    all->addLayout(leave);
    resize(380, 320);
}

TFrmShootout::~TFrmShootout() {
    // The main window owns the dialog as its parent; clearing the pointer lets NShootoutClick
    // create a new one rather than use a deleted one.
    if (FrmShootout == this)
        FrmShootout = nullptr;
}

void TFrmShootout::ShowTeams(const QStringList& names) {
    LBxShootout->clear();
    LBxShootout->addItems(names);
    // Gives the move buttons a team to act on, as Move() does nothing without a current row.
    LBxShootout->setCurrentRow(0);
}

QStringList TFrmShootout::Order() const {
    QStringList out;
    for (int i = 0; i < LBxShootout->count(); ++i)
        out << LBxShootout->item(i)->text();
    return out;
}

void TFrmShootout::Move(int by) {
    const int from = LBxShootout->currentRow();
    const int to = from + by;
    // Without a current row `from` is -1, and a move down would give `to` = 0, so `from` needs its
    // own check. In a list of three, moving row 2 down gives 3 and is ignored.
    if (from < 0 || to < 0 || to >= LBxShootout->count())
        return;
    // takeItem() hands the item over and insertItem() gives it back to the list. `to` is right in
    // both directions after the removal: from A, B, C, moving A down leaves B, C, and inserting at
    // 1 gives B, A, C.
    QListWidgetItem* item = LBxShootout->takeItem(from);
    LBxShootout->insertItem(to, item);
    // The selection follows the moved team, so repeated clicks carry the same one further.
    LBxShootout->setCurrentRow(to);
}

void TFrmShootout::UpClick() {
    Application::Run([this] { Move(-1); });
}

void TFrmShootout::DownClick() {
    Application::Run([this] { Move(1); });
}

void TFrmShootout::OkClick() {
    Application::Run([this] {
        const Outcome done = FrmMain->Document().SettleShootout(Order());
        // A refused order shows the outcome's own text and leaves the dialog open with the list as
        // arranged, for another try or Cancel.
        if (!done.Done()) {
            Application::ShowMessage(done.Text, done.Caption);
            return;
        }
        accept();
    });
}
