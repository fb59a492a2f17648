// The main window: its controls and menu, start-up, the settings reader and the table layout.
#include "Unit1.h"

#include "Application.h"
#include "IniFile.h"
#include "StringGridModel.h"
#include "Widgets.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

// Builds the main window in one fixed sequence: the constructor creates controls, menu and
// shortcuts, then FormCreate leads to InitMainWindow, which reads the settings and lays out the
// table from them. The table's state is split in two: the cell texts live in the grid's model,
// while counts, column indices, question weights and carried totals live in ProKernel. Both parts
// describe the same rows, so code that resizes, clears or reorders one has to keep the other in
// step.
TProKernel ProKernel;
bool SortedOnPoints = true;
bool VisualSorted = true;
// The same value as 0xF0CAA6, which the constructor paints with, and as the default in
// ReadViewerSettings, so without a setting the background does not change during start-up.
qint32 FormColor = 15780518;
TFrmMain* FrmMain = nullptr;

QString ExeDir() {
    return QCoreApplication::applicationDirPath() + u'/';
}

// The pictures live in a static library, whose resources must be registered by hand.
static void initViewerResources() {
    // The macro cannot be used inside a namespace, which is why this function is static at file
    // level. It must run before CreateControls loads the picture from ":/viewer".
    Q_INIT_RESOURCE(viewer);
}

namespace {

// A label with black text of its own, so the window's font colour does not reach it.
QLabel* headingLabel(QWidget* parent, const char* name, int x, int y, int pixels) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // Without this a name such as "<b>Cup</b>" would be taken for markup instead of being shown as
    // typed.
    l->setTextFormat(Qt::PlainText); // texts from the settings file and tournament files
    l->setFont(DesignFont(pixels, true));
    SetPaletteColor(l, QPalette::WindowText, Qt::black);
    l->move(x, y);
    return l;
}

} // namespace

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
    initViewerResources();
    setObjectName(QStringLiteral("FrmMain"));
    setGeometry(-4, -4, 1032, 776);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    SetPaletteColor(this, QPalette::Window,
                    ColorFromValue(0xF0CAA6)); // clSkyBlue until settings apply
    CreateControls();
    CreateMenu();
    CreateShortcuts();
    // The value goes to 0 before blending is switched on, so the switch applies 0 at once and the
    // window does not show opaque first.
    SetAlphaBlendValue(0);
    SetAlphaBlend(true);
    // Comes last because it fills the labels and the grid created above.
    FormCreate();
}

TFrmMain::~TFrmMain() {
    // ProKernel is a global and outlives the window, so its arrays are emptied by hand. The counts
    // and column indices keep their values.
    ProKernel.QuestionWeights = {};
    ProKernel.CarriedTotals = {};
}

void TFrmMain::CreateControls() {
    // The controls are placed relative to this central widget, so the menu bar above it does not
    // shift or cover them.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    Image1 = new TImage(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 8, 97, 73);
    Image1->setPixmap(QPixmap(QStringLiteral(":/viewer/Image1.jpg")));
    // Clicking the picture is the compute command: it checks the table, then scores and ranks it.
    connect(Image1, &TImage::clicked, this, &TFrmMain::Image1Click);

    Label1 = headingLabel(client, "Label1", 344, 16, 32);
    Label2 = headingLabel(client, "Label2", 672, 56, 11);
    Label3 = headingLabel(client, "Label3", 820, 72, 11);
    LblPosle = new QLabel(QStringLiteral(" "), client);
    LblPosle->setObjectName(QStringLiteral("LblPosle"));
    LblPosle->setTextFormat(Qt::PlainText);
    LblPosle->move(96, 72);

    SGd = new TStringGrid(client);
    SGd->setObjectName(QStringLiteral("SGd"));
    // SetColumnWidths divides this width among the columns, so a change here changes the question
    // columns too.
    SGd->setGeometry(8, 88, 1001, 633);
    QFont gridFont(QStringLiteral("MS Sans Serif"));
    gridFont.setBold(true);
    gridFont.setPointSize(8);
    SGd->setFont(gridFont);
    SetPaletteColor(SGd, QPalette::Text, Qt::black);

    GBxTimer = new QGroupBox(QStringLiteral("Время"), client);
    GBxTimer->setObjectName(QStringLiteral("GBxTimer"));
    GBxTimer->setGeometry(912, 0, 105, 73);
    GBxTimer->setFont(DesignFont(11, true));
    SetPaletteColor(GBxTimer, QPalette::WindowText, Qt::black);

    SpBTimer = new QToolButton(GBxTimer);
    SpBTimer->setObjectName(QStringLiteral("SpBTimer"));
    SpBTimer->setGeometry(8, 56, 89, 14);
    SpBTimer->setAutoRaise(true);
    connect(SpBTimer, &QToolButton::clicked, this, &TFrmMain::SpBTimerClick);

    G = new TGauge(GBxTimer);
    G->setObjectName(QStringLiteral("G"));
    G->setGeometry(32, 16, 41, 41);
    G->SetMinValue(0);
    G->SetMaxValue(71);
    G->SetProgress(0);

    TSec = new QTimer(this);
    TSec->setObjectName(QStringLiteral("TSec"));
    // One tick per second once started; creating the timer here does not start it.
    TSec->setInterval(1000);
    connect(TSec, &QTimer::timeout, this, &TFrmMain::TSecTimer);

    SaveDlg = new QFileDialog(this);
    SaveDlg->setObjectName(QStringLiteral("SaveDlg"));
    SaveDlg->setOption(QFileDialog::DontUseNativeDialog);
    SaveDlg->setAcceptMode(QFileDialog::AcceptSave);
    SaveDlg->setFileMode(QFileDialog::AnyFile);
    SaveDlg->setDefaultSuffix(QStringLiteral("tour"));
    SaveDlg->setNameFilter(QStringLiteral("Tournament Files (.tour) (*.tour)"));
    // The dialog returns an existing file's name without asking, so any question about overwriting
    // is left to the code that uses it.
    SaveDlg->setOption(QFileDialog::DontConfirmOverwrite);
    SaveDlg->selectFile(QStringLiteral("Uncnown"));
    // The side bar is a child widget only in Qt's own dialog, so this depends on
    // DontUseNativeDialog being set above. The null test covers a dialog without it.
    if (auto* places = SaveDlg->findChild<QWidget*>(QStringLiteral("sidebar")))
        places->hide(); // the save dialog has no places bar

    OpenDlg = new QFileDialog(this);
    OpenDlg->setObjectName(QStringLiteral("OpenDlg"));
    OpenDlg->setOption(QFileDialog::DontUseNativeDialog);
    OpenDlg->setAcceptMode(QFileDialog::AcceptOpen);
    // In this mode a typed name need not exist, so the code that opens the file has to cope with a
    // missing one.
    OpenDlg->setFileMode(QFileDialog::AnyFile);
    OpenDlg->setDefaultSuffix(QStringLiteral("tour"));
    OpenDlg->setNameFilter(QStringLiteral("Tournament Files (*.tour) (*.tour)"));
}

void TFrmMain::CreateMenu() {
    MM = new QMenuBar(this);
    MM->setObjectName(QStringLiteral("MM"));
    setMenuBar(MM);

    auto action = [this](const char* name, const QString& caption, void (TFrmMain::*slot)()) {
        // The window owns the actions; menus and the menu bar only refer to them.
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    NFile = MM->addMenu(QStringLiteral("&Файл"));
    NFile->setObjectName(QStringLiteral("NFile"));
    // The menu and the action that represents it in the menu bar are separate objects, so they get
    // different names for lookups.
    NFile->menuAction()->setObjectName(QStringLiteral("NFileItem"));
    NSave = action("NSave", QStringLiteral("Сохранить"), &TFrmMain::NSaveClick);
    NLoad = action("NLoad", QStringLiteral("Загрузить"), &TFrmMain::NLoadClick);
    NProdolz = action("NProdolz", QStringLiteral("Продолжить"), &TFrmMain::NProdolzClick);
    NRestore = action("NRestore", QStringLiteral("Восстановить из автосохранения"),
                      &TFrmMain::NRestoreClick);
    NPrint = action("NPrint", QStringLiteral("Печатать"), &TFrmMain::NPrintClick);
    NExit = action("NExit", QStringLiteral("Выход"), &TFrmMain::NExitClick);
    NFile->addActions({NSave, NLoad, NProdolz, NRestore, NPrint, NExit});

    NTunings = action("NTunings", QStringLiteral("&Настройки"), &TFrmMain::NTuningsClick);
    // This action sits directly in the menu bar, without a submenu, so a click on it runs the
    // command at once.
    MM->addAction(NTunings);

    NHelp = MM->addMenu(QStringLiteral("&Справка"));
    NHelp->setObjectName(QStringLiteral("NHelp"));
    NHelp->menuAction()->setObjectName(QStringLiteral("NHelpItem"));
    NAbout = action("NAbout", QStringLiteral("О программе"), &TFrmMain::NAboutClick);
    NHelp->addAction(NAbout);
}

StringGridModel& TFrmMain::Cells() const {
    // Valid only after CreateControls has made the grid. Although the method is const, the model
    // it returns can be changed.
    return *SGd->Cells();
}

void TFrmMain::SetAlphaBlend(bool on) {
    alphaBlend_ = on;
    ApplyAlphaBlend(this, alphaBlend_, alphaBlendValue_);
}

void TFrmMain::SetAlphaBlendValue(int value) {
    // Out-of-range values go to the nearest end: 300 becomes 255 and -5 becomes 0. Both setters
    // apply flag and value together, so they may be called in either order.
    alphaBlendValue_ = std::clamp(value, 0, 255);
    ApplyAlphaBlend(this, alphaBlend_, alphaBlendValue_);
}

void TFrmMain::FormCreate() {
    Application::Run([this] { InitMainWindow(); });
}

void TFrmMain::InitMainWindow() {
    setWindowTitle(QStringLiteral("Tablivo ver. 0.4.3"));
    // The order is required: SetUpTable takes its counts from the settings just read, and the
    // colour below is the one they gave.
    ReadViewerSettings();
    SetUpTable();
    SetPaletteColor(this, QPalette::Window, ColorFromValue(FormColor));
}

void TFrmMain::ReadViewerSettings() {
    const IniFile ini(ExeDir() + QStringLiteral("Tablivo.ini"));
    const QString main = QStringLiteral("Main");
    const QString error = QStringLiteral("ERROR");
    Label1->setText(ini.ReadString(main, u"NameTournament", error));
    Label2->setText(ini.ReadString(main, u"Complementary", error));
    Label3->setText(ini.ReadString(main, u"Link", error));
    // No layout manages these labels, so each has to be resized to its new text or a longer one
    // would be cut off.
    Label1->adjustSize();
    Label2->adjustSize();
    Label3->adjustSize();
    ProKernel.TeamCount = static_cast<quint8>(ini.ReadInteger(main, u"ComAmount", 40));
    ProKernel.QuestionCount = static_cast<quint8>(ini.ReadInteger(main, u"AmountQ", 20));
    FormColor = ini.ReadInteger(main, u"FormColor", 15780518);
    SortedOnPoints = ini.ReadBool(main, u"SortedOnPoints", true);
    VisualSorted = ini.ReadBool(main, u"VisualSorted", true);
    ProKernel.FirstQuestionNumber = ini.ReadInteger(main, u"NumFirstQ", 1);
    // InitMainWindow gives the background this same colour, so text that inherits it blends in.
    // Text meant to be seen sets its own black, as headingLabel does.
    SetPaletteColor(this, QPalette::WindowText, ColorFromValue(FormColor));
}

namespace {

// 18 - QuestionCount / 2 points, halves to the even size; 1 point where that gives none.
int gridFontPoints(int questions) {
    // Works on the doubled size to stay in integers. 20 questions give 16 and so 8 points; 21 give
    // 15, where 7.5 goes up to 8; 23 give 13, where 6.5 stays at 6. From 36 questions on the
    // result is 1.
    const int twice = 36 - questions;
    int size = twice / 2;
    if (twice % 2 != 0 && size % 2 != 0)
        ++size;
    return size > 0 ? size : 1;
}

} // namespace

void TFrmMain::SetUpTable() {
    TProKernel& k = ProKernel;
    // A question count the table cannot hold (from a hand-edited file) takes the nearest one
    // it can: one question column at least, and the rating column's index within 8 bits.
    k.QuestionCount = static_cast<quint8>(std::clamp<int>(k.QuestionCount, 1, 250));
    // Both arrays restart at zero here, so carried totals from an earlier tour can only be filled
    // in after this call.
    k.QuestionWeights.assign(k.QuestionCount, 0);
    k.CarriedTotals.assign(k.TeamCount, 0);
    // Columns 0 to 2 hold row number, № and team name, and the questions start at 3. With 20
    // questions they end at 22, the sums take 23, 24 and 25, and the grid has 26 columns. With 250
    // the rating column is 255, the last 8-bit index.
    k.InTourCol = static_cast<quint8>(k.QuestionCount + 3);
    k.TotalCol = static_cast<quint8>(k.QuestionCount + 4);
    k.RatingCol = static_cast<quint8>(k.QuestionCount + 5);

    StringGridModel& cells = Cells();
    cells.BeginUpdate();
    // One row more than there are teams, for the headings. The size is set before the cells are
    // written.
    cells.SetRowCount(k.TeamCount + 1);
    cells.SetColCount(k.QuestionCount + 6);
    QFont f = SGd->font();
    f.setPointSize(gridFontPoints(k.QuestionCount));
    SGd->setFont(f);

    cells.SetCell(0, 0, QStringLiteral(" M"));
    cells.SetCell(1, 0, QStringLiteral(" №"));
    cells.SetCell(2, 0, QStringLiteral("Команды:"));
    cells.SetCell(k.InTourCol, 0, QStringLiteral("В туре:"));
    cells.SetCell(k.TotalCol, 0, QStringLiteral("Всего:"));
    cells.SetCell(k.RatingCol, 0, QStringLiteral("Рейт.:"));
    // This call also empties the team rows, so it has to come before the zeros below, which it
    // would otherwise erase.
    SetColumnWidths();
    // With a first question number of 21, column 3 is headed 21 and column 4 is headed 22. The
    // 64-bit sum keeps a very large first number from overflowing.
    for (int c = 3; c <= k.QuestionCount + 2; ++c)
        cells.SetCell(c, 0, QString::number(qint64(k.FirstQuestionNumber) + c - 3));
    const QString zero = QStringLiteral("0");
    for (int r = 1; r <= k.TeamCount; ++r) {
        cells.SetCell(0, r, QString::number(r));
        cells.SetCell(k.InTourCol, r, zero);
        cells.SetCell(k.TotalCol, r, zero);
        cells.SetCell(k.RatingCol, r, zero);
    }
    cells.EndUpdate();
}

void TFrmMain::SetColumnWidths() {
    ClearTeamRows();
    const TProKernel& k = ProKernel;
    // The fixed columns take 25 + 25 + 200 + 3 * 60 = 430 of the 440 pixels set aside. A grid 1001
    // wide with 20 questions gets (1001 - 440) / 20 = 28 per question. SetUpTable keeps the count
    // at 1 or more, so the division is defined.
    SGd->SetDefaultColWidth((SGd->width() - 440) / k.QuestionCount);
    SGd->SetColWidth(0, 25);
    SGd->SetColWidth(1, 25);
    SGd->SetColWidth(2, 200);
    SGd->SetColWidth(k.InTourCol, 60);
    SGd->SetColWidth(k.TotalCol, 60);
    SGd->SetColWidth(k.RatingCol, 60);
}

void TFrmMain::ClearTeamRows() {
    StringGridModel& cells = Cells();
    cells.BeginUpdate();
    // The heading row and the row numbers in column 0 are left alone; the sum columns become
    // empty, not "0".
    for (int r = 1; r <= ProKernel.TeamCount; ++r)
        for (int c = 1; c <= ProKernel.RatingCol; ++c)
            cells.SetCell(c, r, QString());
    cells.EndUpdate();
}

bool TFrmMain::TableHoldsAnything() const {
    const TProKernel& k = ProKernel;
    const StringGridModel& cells = Cells();
    for (int r = 1; r <= k.TeamCount; ++r) {
        for (int c = 1; c <= k.QuestionCount + 2; ++c)
            if (!cells.Cell(c, r).isEmpty())
                return true;
        // A sum of "0" is what SetUpTable puts into a fresh table, so it does not count as
        // content.
        for (const int c : {k.InTourCol, k.TotalCol, k.RatingCol}) {
            const QString& sum = cells.Cell(c, r);
            if (!sum.isEmpty() && sum != u"0")
                return true;
        }
    }
    // Carried totals appear in no cell until the sums are computed, so a table that looks blank
    // can still hold results from earlier tours.
    for (const qint32 carried : k.CarriedTotals)
        if (carried != 0)
            return true;
    return false;
}
