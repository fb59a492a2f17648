// TFrmMain: the keys of the results table and the window's shortcuts.
#include "Unit1.h"

#include "GridEditing.h"
#include "Widgets.h"

#include <QAction>
#include <QToolButton>

void TFrmMain::CreateShortcuts() {
    // Delete and paste keep to the number, team and question columns: the place column is
    // the grid's own and the sums are the compute command's.
    SGdEditing = new GridEditing(SGd, [](int col) { return col <= ProKernel.QuestionCount + 2; });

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

    NSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    NLoad->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));

    Image1->setToolTip(QStringLiteral("Подсчитать и расставить команды по местам (F9)"));
    SpBTimer->setToolTip(QStringLiteral("Таймер ответа: пуск и остановка (F5)"));
}
