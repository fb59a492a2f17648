// TFrmMain: the keys of the results table, the window's shortcuts and finding a team.
#include "MainWindow.h"

#include "Application.h"
#include "GridEditing.h"
#include "ScoreSheet.h"
#include "StringGridModel.h"
#include "Tournament.h"
#include "Widgets.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

void TFrmMain::CreateShortcuts() {
    // Delete and paste keep to the number, team and question columns: the place column is
    // the grid's own and the sums are the compute command's.
    // The steps go to the document's history, beside its own whole-table ones.
    SGdEditing = new GridEditing(
        SGd,
        [this](int col) { return col < ScoreSheet::FirstQuestionCol + Kernel().QuestionCount; },
        &Document().History());

    // Shortcuts of the window reach it from the table and from an open cell editor alike.
    ActCompute = new QAction(QStringLiteral("Подсчёт"), this);
    ActCompute->setObjectName(QStringLiteral("ActCompute"));
    ActCompute->setShortcut(QKeySequence(Qt::Key_F9));
    connect(ActCompute, &QAction::triggered, this, &TFrmMain::Image1Click);
    addAction(ActCompute);

    ActTimer = new QAction(QStringLiteral("Таймер ответа"), this);
    ActTimer->setObjectName(QStringLiteral("ActTimer"));
    ActTimer->setShortcut(QKeySequence(Qt::Key_F5));
    connect(ActTimer, &QAction::triggered, this, &TFrmMain::SpBTimerClick);
    addAction(ActTimer);

    CreateFindBox();

    NSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    NLoad->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));

    Image1->setToolTip(QStringLiteral("Подсчитать и расставить команды по местам (F9)"));
    SpBTimer->setToolTip(QStringLiteral("Таймер ответа: пуск и остановка (F5)"));
}

void TFrmMain::CreateFindBox() {
    // Over the heading, left of the tournament name, where the table is not hidden by it.
    PnlFind = new QFrame(centralWidget());
    PnlFind->setObjectName(QStringLiteral("PnlFind"));
    PnlFind->setFrameShape(QFrame::StyledPanel);
    PnlFind->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(PnlFind);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(QStringLiteral("&Найти команду:"), PnlFind);
    label->setObjectName(QStringLiteral("LblFind"));
    label->setTextFormat(Qt::PlainText);
    SetPaletteColor(label, QPalette::WindowText, Qt::black);
    EdtFind = new QLineEdit(PnlFind);
    EdtFind->setObjectName(QStringLiteral("EdtFind"));
    EdtFind->setPlaceholderText(QStringLiteral("номер или часть названия"));
    EdtFind->setToolTip(
        QStringLiteral("Enter — перейти к команде (ещё раз — к следующей), Esc — закрыть"));
    label->setBuddy(EdtFind);
    layout->addWidget(label);
    layout->addWidget(EdtFind, 1);
    PnlFind->setGeometry(120, 56, 300, 30);
    PnlFind->hide();
    connect(EdtFind, &QLineEdit::returnPressed, this, &TFrmMain::EdtFindReturnPressed);
    auto* close = new QAction(PnlFind);
    close->setObjectName(QStringLiteral("ActFindClose"));
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(close, &QAction::triggered, this, &TFrmMain::CloseFindBox);
    PnlFind->addAction(close);

    ActFind = new QAction(QStringLiteral("Найти команду"), this);
    ActFind->setObjectName(QStringLiteral("ActFind"));
    ActFind->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_G)});
    connect(ActFind, &QAction::triggered, this, &TFrmMain::ActFindClick);
    addAction(ActFind);

    // A click in the place column picks out the team's row; typing stays in the current cell.
    connect(SGd, &TStringGrid::FixedColumnPressed, this, &TFrmMain::PlaceColumnPressed);
}

void TFrmMain::ActFindClick() {
    CommitOpenEditor(SGd);
    Application::Run([this] {
        PnlFind->show();
        PnlFind->raise();
        EdtFind->selectAll();
        EdtFind->setFocus(Qt::ShortcutFocusReason);
    });
}

void TFrmMain::EdtFindReturnPressed() {
    Application::Run([this] {
        const QString text = EdtFind->text().trimmed();
        if (text.isEmpty()) {
            CloseFindBox();
            return;
        }
        if (FindTeam(text)) {
            CloseFindBox();
            return;
        }
        Application::ShowMessage(QStringLiteral("Команда «%1» не найдена").arg(text),
                                 QStringLiteral("Поиск команды"));
        EdtFind->setFocus();
        EdtFind->selectAll();
    });
}

void TFrmMain::CloseFindBox() {
    PnlFind->hide();
    SGd->setFocus(Qt::OtherFocusReason);
}

bool TFrmMain::FindTeam(const QString& text) {
    const int teams = Kernel().TeamCount;
    if (teams == 0)
        return false;
    const QModelIndex current = SGd->currentIndex();
    const int col = current.isValid() && current.column() >= ScoreSheet::NumberCol
                        ? current.column()
                        : ScoreSheet::NumberCol;
    const int from = current.isValid() ? current.row() : 0;
    const QString wanted = text.trimmed();
    // The next match after the current row, so that Enter again goes on to the next team.
    auto next = [&](auto matches) {
        for (int i = 1; i <= teams; ++i) {
            const int r = (from + i - 1) % teams + 1;
            if (matches(r))
                return r;
        }
        return 0;
    };
    int row = next([&](int r) { return doc_->Team(r).Number.trimmed() == wanted; });
    if (row == 0)
        row = next([&](int r) { return doc_->Team(r).Name.contains(wanted, Qt::CaseInsensitive); });
    if (row == 0)
        return false;
    const QModelIndex target = Cells().index(row, col);
    SGd->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    SGd->scrollTo(target);
    return true;
}

void TFrmMain::PlaceColumnPressed(int row) {
    if (row < 1 || row > Kernel().TeamCount)
        return;
    StringGridModel& cells = Cells();
    const QItemSelection teamRow(cells.index(row, 1), cells.index(row, cells.ColCount() - 1));
    SGd->selectionModel()->select(teamRow, QItemSelectionModel::ClearAndSelect);
    SGd->setFocus(Qt::MouseFocusReason);
}
