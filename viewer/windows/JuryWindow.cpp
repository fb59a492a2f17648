// The jury's menu of the main window, its commands on the table, and the jury window.
#include "JuryWindow.h"

#include "Application.h"
#include "GridEditing.h"
#include "MainWindow.h"
#include "ScoreSheet.h"
#include "StringGrid.h"
#include "Tournament.h"
#include "Widgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

// Shows the jury's cases as a list and sends rulings and comments back to the tournament. Change
// signals from the document queue a Refresh, which rebuilds rows_ from earlier_ plus the cases of
// the table on screen and fills model_ from it. The buttons and the comment field act on
// Current(), and Rule sends the verdict to the open document or to an earlier tour's file.
// ReloadEarlier has to run before Refresh, since it sets the earlier_ and tours_ that Refresh
// uses. The main window's part at the end builds the menu and applies its commands to the grid's
// current cell.
TFrmJury::TFrmJury(Tournament& doc, QWidget* owner)
    : QWidget(owner, Qt::Window), doc_(doc), model_(new QStandardItemModel(this)) {
    setObjectName(QStringLiteral("FrmJury"));
    setWindowTitle(QStringLiteral("Спорные ответы и снятые вопросы"));
    resize(720, 420);
    auto* layout = new QVBoxLayout(this);

    SGdJury = new QTableView(this);
    SGdJury->setObjectName(QStringLiteral("SGdJury"));
    SGdJury->setModel(model_);
    SGdJury->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGdJury->setSelectionMode(QAbstractItemView::SingleSelection);
    SGdJury->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGdJury->verticalHeader()->hide();
    SGdJury->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(SGdJury);

    auto* comment = new QHBoxLayout;
    LblComment = new QLabel(QStringLiteral("Комментарий жюри:"), this);
    LblComment->setObjectName(QStringLiteral("LblComment"));
    EdtComment = new QLineEdit(this);
    EdtComment->setObjectName(QStringLiteral("EdtComment"));
    EdtComment->setMaxLength(TourJury::MaxText);
    LblComment->setBuddy(EdtComment);
    comment->addWidget(LblComment);
    comment->addWidget(EdtComment, 1);
    layout->addLayout(comment);

    auto* buttons = new QHBoxLayout;
    SpBAccept = new QPushButton(QStringLiteral("Зачесть"), this);
    SpBAccept->setObjectName(QStringLiteral("SpBAccept"));
    SpBDecline = new QPushButton(QStringLiteral("Не засчитывать"), this);
    SpBDecline->setObjectName(QStringLiteral("SpBDecline"));
    SpBUndo = new QPushButton(QStringLiteral("Отменить"), this);
    SpBUndo->setObjectName(QStringLiteral("SpBUndo"));
    buttons->addWidget(SpBAccept);
    buttons->addWidget(SpBDecline);
    buttons->addStretch(1);
    buttons->addWidget(SpBUndo);
    layout->addLayout(buttons);

    connect(SpBAccept, &QPushButton::clicked, this, &TFrmJury::AcceptClick);
    connect(SpBDecline, &QPushButton::clicked, this, &TFrmJury::DeclineClick);
    // The document's history, from the window as from the table.
    QUndoStack& history = doc_.History();
    // The lambda outlives this constructor, which is fine because history is itself a reference:
    // what is captured is the document's stack, not a local object.
    connect(SpBUndo, &QPushButton::clicked, this, [&history] { history.undo(); });
    // The actions belong to this window, so the keys work while it is the active one. With the
    // focus in EdtComment the line edit takes them first, for its own typing.
    auto* undo = new QAction(this);
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, this, [&history] { history.undo(); });
    auto* redo = new QAction(this);
    redo->setShortcut(QKeySequence::Redo);
    connect(redo, &QAction::triggered, this, [&history] { history.redo(); });
    addActions({undo, redo});
    connect(EdtComment, &QLineEdit::editingFinished, this, &TFrmJury::CommentEdited);

    // Whatever changes the table may change the list: rebuilt once per turn of the event loop.
    const auto queue = [this] {
        if (refreshQueued_)
            return;
        refreshQueued_ = true;
        // Having this as context drops the call if the window is destroyed first. When a paste
        // sends 40 signals in a row, the first sets the flag, the other 39 return early, and one
        // rebuild follows.
        QTimer::singleShot(0, this, [this] {
            // Cleared before the visibility test, so a hidden window does not block later
            // refreshes. What it skips while hidden is made up by NJuryClick, which refreshes
            // before showing.
            refreshQueued_ = false;
            if (isVisible())
                Refresh();
        });
    };
    connect(&doc_.Cells(), &QAbstractItemModel::dataChanged, this, queue);
    connect(&doc_.Cells(), &StringGridModel::TableRewritten, this, queue);
    connect(&doc_.Cells(), &QAbstractItemModel::layoutChanged, this, queue);
    connect(&doc_.Cells(), &QAbstractItemModel::headerDataChanged, this, queue);
    connect(&history, &QUndoStack::indexChanged, this, queue);
    Refresh();
}

void TFrmJury::Refresh() {
    // The identity of the current row is copied out first: was points into rows_, which is
    // replaced below, and the view's current index is lost when the model is cleared.
    const JuryRow* was = Current();
    const int wasQuestion = was ? was->Question : -1;
    const QString wasKey = was ? was->Key : QString();
    const bool wasRemoved = was && was->Removed;
    const QString wasFile = was ? was->File : QString();
    const int wasIndex = SGdJury->currentIndex().row();
    // Earlier tours come first, then the table on screen under the number tours_. The order must
    // match the model's rows, because Current() uses the view's row as an index into rows_.
    rows_ = earlier_;
    for (JuryRow& row : JuryRows(doc_.Cells(), tours_))
        rows_.push_back(std::move(row));
    // Clearing drops the header labels and columns too, so they are set again each time.
    model_->clear();
    model_->setHorizontalHeaderLabels({QStringLiteral("Тур"), QStringLiteral("Вопрос"),
                                       QStringLiteral("Ответ"), QStringLiteral("Команды"),
                                       QStringLiteral("Решение")});
    model_->setRowCount(int(rows_.size()));
    int keep = -1;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const JuryRow& row = rows_[std::size_t(i)];
        const QStringList texts{QString::number(row.Tour), row.Number, row.Text,
                                row.Teams.join(QStringLiteral(", ")), row.DecisionText()};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QStandardItem(texts[c]);
            // The answer and the teams are the two columns whose width is capped below, so their
            // full text goes into a tooltip.
            if (c == 2 || c == 3)
                item->setToolTip(texts[c]);
            model_->setItem(i, c, item);
        }
        // Question and wording alone are not enough: File tells apart the same pair in two tours,
        // and Removed tells a removed question from a disputed answer.
        if (row.Question == wasQuestion && row.Key == wasKey && row.Removed == wasRemoved &&
            row.File == wasFile)
            keep = i;
    }
    SGdJury->resizeColumnsToContents();
    // A cap, not a fixed width: an answer that needs 400 pixels gets 220, one that needs 90 keeps
    // 90.
    SGdJury->setColumnWidth(2, std::min(SGdJury->columnWidth(2), 220));
    SGdJury->setColumnWidth(3, std::min(SGdJury->columnWidth(3), 260));
    // The row is gone, so the one now in its place is taken, or the last. With index 5 before and
    // 4 rows left, clamp(5, 0, 3) gives 3; with nothing current before, -1 gives 0. An empty list
    // is kept out because clamp must not get an upper bound below the lower.
    if (keep < 0 && !rows_.empty())
        keep = std::clamp(wasIndex, 0, int(rows_.size()) - 1);
    if (keep >= 0)
        SGdJury->setCurrentIndex(model_->index(keep, 0));
    // Refresh runs many times on the same selection model; UniqueConnection keeps the slot
    // connected once. It needs a member function here, as it does not work with lambdas.
    connect(SGdJury->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmJury::CurrentRowChanged, Qt::UniqueConnection);
    // Called directly as well, because a model reset clears the current row without a signal, and
    // an empty list would leave the buttons as they were.
    CurrentRowChanged();
}

// The pointer leads into rows_ and is good until the next Refresh; it is null when no row is
// current.
const JuryRow* TFrmJury::Current() const {
    const int i = SGdJury->currentIndex().row();
    return i >= 0 && std::size_t(i) < rows_.size() ? &rows_[std::size_t(i)] : nullptr;
}

void TFrmJury::CurrentRowChanged() {
    const JuryRow* row = Current();
    const bool answer = row && !row->Removed;
    SpBAccept->setEnabled(answer);
    SpBDecline->setEnabled(answer);
    // An earlier tour's comment stays as its file has it.
    EdtComment->setEnabled(answer && row->File.isEmpty());
    // While the operator is typing, a queued refresh leaves the text alone. It is cleared even
    // then if the current row is no longer an answer.
    if (!EdtComment->hasFocus() || !answer)
        EdtComment->setText(answer ? row->Comment : QString());
}

// Runs when the field loses the focus or Enter is pressed, and from Rule. Removed questions and
// rows from earlier files are passed over, as their comments are not edited here.
void TFrmJury::CommentEdited() {
    const JuryRow* row = Current();
    if (!row || row->Removed || !row->File.isEmpty())
        return;
    const int q = row->Question;
    const QString key = row->Key;
    Application::Run([&] { doc_.SetJuryComment(q, key, EdtComment->text()); });
}

void TFrmJury::Rule(TourJury::Verdict verdict) {
    // Stores a comment still being typed before the verdict, in case the field has not lost the
    // focus yet.
    CommentEdited();
    const JuryRow* row = Current();
    if (!row || row->Removed)
        return;
    // Copies, since a Refresh that runs while a question box is open would replace rows_ and leave
    // row dangling.
    const int q = row->Question;
    const QString key = row->Key;
    const QString file = row->File;
    Application::Run([&] {
        // An earlier tour: its file and every later one are written again.
        struct AskedByBox : TournamentQuestions {
            bool ReadIncompleteFile(const QString&) override { return true; }
            bool RewriteFiles(const QString& text) override {
                return Application::Ask(text, QStringLiteral("Решение по прошлому туру"), true);
            }
        } ask;
        // An empty file name means the tour on screen, ruled on in the document itself. Otherwise
        // the same ruling is handed over as a change to the tour in that file.
        const Outcome o =
            file.isEmpty()
                ? doc_.Rule(q, key, verdict)
                : doc_.ChangeEarlierTour(
                      file, [&](Tournament& tour) { tour.RuleCells(q, key, verdict); }, ask);
        // Refused is the one state reported; other outcomes end without a box.
        if (o.State == Outcome::Status::Refused)
            emit Refused(o.Text, o.Caption);
    });
    // Read again whatever the outcome, because earlier_ is a copy of what the files held and no
    // signal from the document renews it.
    if (!file.isEmpty())
        ReloadEarlier();
    Refresh();
}

void TFrmJury::ReloadEarlier() {
    earlier_.clear();
    const std::vector<QString> files = doc_.EarlierTours();
    for (std::size_t i = 0; i < files.size(); ++i) {
        Tournament tour;
        struct : TournamentQuestions {
            bool ReadIncompleteFile(const QString&) override { return true; }
        } ask;
        // A file that does not load is skipped but keeps its number: if the second of three fails,
        // the rows carry tours 1 and 3, and tours_ becomes 4.
        if (!tour.Load(files[i], ask).Done())
            continue;
        for (JuryRow& row : JuryRows(tour.Cells(), int(i) + 1)) {
            // The mark of an earlier tour: a row with a File has its comment locked and its ruling
            // sent to that file.
            row.File = files[i];
            earlier_.push_back(std::move(row));
        }
    }
    tours_ = int(files.size()) + 1;
}

void TFrmJury::AcceptClick() {
    Rule(TourJury::Verdict::Accepted);
}

void TFrmJury::DeclineClick() {
    Rule(TourJury::Verdict::Declined);
}

// The main window's part.

void TFrmMain::CreateJuryMenu() {
    NJuryMenu = MM->addMenu(QStringLiteral("&Жюри"));
    NJuryMenu->setObjectName(QStringLiteral("NJuryMenu"));
    NJuryMenu->menuAction()->setObjectName(QStringLiteral("NJuryMenuItem"));
    NDispute =
        MenuAction(this, "NDispute", QStringLiteral("Спорный ответ…"), &TFrmMain::NDisputeClick);
    NDispute->setShortcut(QKeySequence(Qt::Key_F4));
    NJury = MenuAction(this, "NJury", QStringLiteral("Спорные ответы и снятые вопросы"),
                       &TFrmMain::NJuryClick);
    NRemoveQuestion = MenuAction(this, "NRemoveQuestion", QStringLiteral("Снять вопрос"),
                                 &TFrmMain::NRemoveQuestionClick);
    NReturnQuestion = MenuAction(this, "NReturnQuestion", QStringLiteral("Вернуть вопрос"),
                                 &TFrmMain::NReturnQuestionClick);
    NJuryMenu->addActions({NDispute, NJury});
    NJuryMenu->addSeparator();
    NJuryMenu->addActions({NRemoveQuestion, NReturnQuestion});
}

namespace {

// The current cell's team row and question (from 0), or -1s when it is no answer cell.
std::pair<int, int> answerCell(const TStringGrid* grid, const Tournament& doc) {
    // Row 0 is the heading and teams start at 1, so a row of -1 is enough for the caller to tell
    // that there is no answer cell.
    const QModelIndex at = grid->currentIndex();
    const int q = at.column() - ScoreSheet::FirstQuestionCol;
    if (!at.isValid() || at.row() < 1 || at.row() > doc.TeamCount() || q < 0 ||
        q >= doc.Kernel().QuestionCount)
        return {-1, -1};
    return {at.row(), q};
}

} // namespace

void TFrmMain::NDisputeClick() {
    // Text in an open cell editor goes into the table first, so the command works on what the
    // operator sees.
    CommitOpenEditor(SGd);
    const auto [row, q] = answerCell(SGd, Document());
    if (row < 0)
        return;
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("DisputeDg"));
    dialog.setWindowTitle(QStringLiteral("Спорный ответ"));
    dialog.setLabelText(
        QStringLiteral("Ответ команды «%1» на вопрос %2 (пусто — не спорный):")
            .arg(Document().Team(row).Name, Cells().Cell(ScoreSheet::FirstQuestionCol + q, 0)));
    dialog.setTextValue(Document().Team(row).Dispute(q));
    // QInputDialog has no length limit of its own, so it is set on the line edit inside, the same
    // as for the jury's comment.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMaxLength(TourJury::MaxText);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = dialog.textValue();
    Application::Run([&] { Document().SetDispute(row, q, text); });
}

void TFrmMain::NJuryClick() {
    Application::Run([this] {
        // Created on first use and kept; later calls reuse the window, so Refused is connected
        // once.
        if (!FrmJury) {
            FrmJury = new TFrmJury(Document(), this);
            connect(FrmJury, &TFrmJury::Refused, this,
                    [](const QString& text, const QString& caption) {
                        Application::ShowMessage(text, caption);
                    });
        }
        FrmJury->ReloadEarlier();
        FrmJury->Refresh();
        FrmJury->show();
        FrmJury->raise();
        FrmJury->activateWindow();
    });
}

void TFrmMain::NRemoveQuestionClick() {
    CommitOpenEditor(SGd);
    // Just the column counts here, so the command works from any row, the heading included. With
    // no current cell the column is -1 and the test below returns.
    const int q = SGd->currentIndex().column() - ScoreSheet::FirstQuestionCol;
    if (q < 0 || q >= Kernel().QuestionCount)
        return;
    Application::Run([&] {
        const Outcome o = Document().RemoveQuestion(q, true);
        if (!o.Done())
            Application::ShowMessage(o.Text, o.Caption);
    });
}

void TFrmMain::NReturnQuestionClick() {
    CommitOpenEditor(SGd);
    const int q = SGd->currentIndex().column() - ScoreSheet::FirstQuestionCol;
    if (q < 0 || q >= Kernel().QuestionCount)
        return;
    Application::Run([&] {
        // The same call as for removing, with false to bring the question back.
        const Outcome o = Document().RemoveQuestion(q, false);
        if (!o.Done())
            Application::ShowMessage(o.Text, o.Caption);
    });
}
