// The main window: its controls and menu, start-up, the settings reader and the table layout.
#include "MainWindow.h"

#include "AboutWindow.h"
#include "Application.h"
#include "Exception.h"
#include "HallWindow.h"
#include "ScoreSheet.h"
#include "Standings.h"
#include "StringGridModel.h"
#include "Tournament.h"
#include "Version.h"
#include "ViewerSettings.h"
#include "Widgets.h"
#include "WindowPlace.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenuBar>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <functional>

TFrmMain* FrmMain = nullptr;

// The pictures live in a static library, whose resources must be registered by hand.
static void initViewerResources() {
    Q_INIT_RESOURCE(viewer);
}

namespace {

// A label with black text of its own, so the window's font colour does not reach it.
QLabel* headingLabel(QWidget* parent, const char* name, int x, int y, int pixels) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText); // texts from the settings file and tournament files
    l->setFont(DesignFont(pixels, true));
    SetPaletteColor(l, QPalette::WindowText, Qt::black);
    l->move(x, y);
    return l;
}

// Saving onto another existing file asks first, with the file dialog's own question; saving
// again onto the file last saved or loaded does not.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget* parent, std::function<bool(const QString&)> isLastFile)
        : QFileDialog(parent), isLastFile_(std::move(isLastFile)) {}

protected:
    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo info(files.constFirst());
            if (info.exists() && !info.isDir() && !isLastFile_(files.constFirst()) &&
                !Application::Ask(QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                      .arg(info.fileName()),
                                  windowTitle()))
                return;
        }
        QFileDialog::accept();
    }

private:
    std::function<bool(const QString&)> isLastFile_;
};

} // namespace

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent, MainWindowFlags(true)) {
    initViewerResources();
    setObjectName(QStringLiteral("FrmMain"));
    PlaceWindowFrame(this, DesignedFrame);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    SetPaletteColor(this, QPalette::Window, ColorFromValue(DesignColor)); // until settings apply
    CreateControls();
    CreateMenu();
    CreateShortcuts();
    CreateRecovery();
    SetAlphaBlendValue(0);
    SetAlphaBlend(true);
    FormCreate();
    // The empty table at start is nothing to keep.
    doc_->MarkClean();
}

TFrmMain::~TFrmMain() {
    // The grid shows the document's cells, so it goes first, and nothing fits it any more.
    centralWidget()->removeEventFilter(this);
    delete SGd;
    SGd = nullptr;
}

void TFrmMain::CreateControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);
    client->installEventFilter(this);

    Image1 = new TImage(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 8, 97, 73);
    Image1->setPixmap(QPixmap(QStringLiteral(":/viewer/Image1.jpg")));
    connect(Image1, &TImage::clicked, this, &TFrmMain::Image1Click);

    Label1 = headingLabel(client, "Label1", 344, 16, 32);
    Label2 = headingLabel(client, "Label2", 672, 56, 11);
    Label3 = headingLabel(client, "Label3", 820, 72, 11);
    LblPosle = new QLabel(QStringLiteral(" "), client);
    LblPosle->setObjectName(QStringLiteral("LblPosle"));
    LblPosle->setTextFormat(Qt::PlainText);
    LblPosle->move(96, 72);

    LblCount = new QLabel(client);
    LblCount->setObjectName(QStringLiteral("LblCount"));
    LblCount->setTextFormat(Qt::PlainText);
    LblCount->setFont(DesignFont(11, false));
    SetPaletteColor(LblCount, QPalette::WindowText, Qt::black);
    LblCount->setGeometry(120, 62, 540, 18);

    doc_ = std::make_unique<Tournament>();
    SGd = new TStringGrid(client, &doc_->Cells());
    SGd->setObjectName(QStringLiteral("SGd"));
    SGd->setGeometry(DesignedGrid);
    SGd->SetQuestionColumns([this](int col) {
        return col >= ScoreSheet::FirstQuestionCol &&
               col < ScoreSheet::FirstQuestionCol + Kernel().QuestionCount;
    });
    connect(SGd, &TStringGrid::ColumnDragged, this, &TFrmMain::ColumnDragged);
    // Numbers typed, pasted or read: the number column keeps them whole.
    connect(&doc_->Cells(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (topLeft.column() <= ScoreSheet::NumberCol &&
                    bottomRight.column() >= ScoreSheet::NumberCol)
                    FitNumberColumn();
            });
    connect(&doc_->Cells(), &StringGridModel::TableRewritten, this, &TFrmMain::FitNumberColumn);
    QFont gridFont(QStringLiteral("MS Sans Serif"));
    gridFont.setBold(true);
    gridFont.setPointSize(8);
    SGd->setFont(gridFont);
    SetPaletteColor(SGd, QPalette::Text, Qt::black);
    connect(doc_.get(), &Tournament::HeadingsChanged, this, &TFrmMain::ShowHeadings);
    connect(doc_.get(), &Tournament::LaidOut, this, &TFrmMain::FitGridToLayout);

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
    TSec->setInterval(1000);
    connect(TSec, &QTimer::timeout, this, &TFrmMain::TSecTimer);

    SaveDlg = new SaveDialog(this, [this](const QString& path) { return IsLastFile(path); });
    SaveDlg->setObjectName(QStringLiteral("SaveDlg"));
    SaveDlg->setOption(QFileDialog::DontUseNativeDialog);
    SaveDlg->setAcceptMode(QFileDialog::AcceptSave);
    SaveDlg->setFileMode(QFileDialog::AnyFile);
    SaveDlg->setDefaultSuffix(QStringLiteral("tour"));
    SaveDlg->setNameFilter(QStringLiteral("Tournament Files (.tour) (*.tour)"));
    // SaveDialog asks itself, and only for a file other than the one last saved or loaded.
    SaveDlg->setOption(QFileDialog::DontConfirmOverwrite);
    SaveDlg->selectFile(QStringLiteral("Uncnown"));
    if (auto* places = SaveDlg->findChild<QWidget*>(QStringLiteral("sidebar")))
        places->hide(); // the save dialog has no places bar

    OpenDlg = new QFileDialog(this);
    OpenDlg->setObjectName(QStringLiteral("OpenDlg"));
    OpenDlg->setOption(QFileDialog::DontUseNativeDialog);
    OpenDlg->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDlg->setFileMode(QFileDialog::AnyFile);
    OpenDlg->setDefaultSuffix(QStringLiteral("tour"));
    OpenDlg->setNameFilter(QStringLiteral("Tournament Files (*.tour) (*.tour)"));
}

void TFrmMain::CreateMenu() {
    MM = new QMenuBar(this);
    MM->setObjectName(QStringLiteral("MM"));
    setMenuBar(MM);

    NFile = MM->addMenu(QStringLiteral("&Файл"));
    NFile->setObjectName(QStringLiteral("NFile"));
    NFile->menuAction()->setObjectName(QStringLiteral("NFileItem"));
    NSave = MenuAction(this, "NSave", QStringLiteral("Сохранить"), &TFrmMain::NSaveClick);
    NLoad = MenuAction(this, "NLoad", QStringLiteral("Загрузить"), &TFrmMain::NLoadClick);
    NProdolz = MenuAction(this, "NProdolz", QStringLiteral("Продолжить"), &TFrmMain::NProdolzClick);
    NRestore = MenuAction(this, "NRestore", QStringLiteral("Восстановить из автосохранения"),
                          &TFrmMain::NRestoreClick);
    NPrint = MenuAction(this, "NPrint", QStringLiteral("Печатать"), &TFrmMain::NPrintClick);
    NExit = MenuAction(this, "NExit", QStringLiteral("Выход"), &TFrmMain::NExitClick);
    NFile->addActions({NSave, NLoad, NProdolz, NRestore, NPrint, NExit});

    NTunings = MenuAction(this, "NTunings", QStringLiteral("&Настройки"), &TFrmMain::NTuningsClick);
    MM->addAction(NTunings);
    CreateViewMenu();
    CreateJuryMenu();
    CreateResultsMenu();

    NHelp = MM->addMenu(QStringLiteral("&Справка"));
    NHelp->setObjectName(QStringLiteral("NHelp"));
    NHelp->menuAction()->setObjectName(QStringLiteral("NHelpItem"));
    NAbout = MenuAction(this, "NAbout", QStringLiteral("О программе"), &TFrmMain::NAboutClick);
    NHelp->addAction(NAbout);
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == centralWidget())
        FitGridToWindow();
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::FitGridToWindow() {
    // The grid keeps its designed place and width and reaches down to the window's bottom,
    // with the margin it keeps at the left; a window too small for it gives it scroll bars.
    const QWidget* client = centralWidget();
    const int margin = DesignedGrid.left();
    const int width = std::min(DesignedGrid.width(), client->width() - 2 * margin);
    const int height = client->height() - DesignedGrid.top() - margin;
    SGd->setGeometry(DesignedGrid.left(), DesignedGrid.top(), std::max(width, 0),
                     std::max(height, 0));
}

StringGridModel& TFrmMain::Cells() const {
    return doc_->Cells();
}

Tournament& TFrmMain::Document() const {
    return *doc_;
}

TProKernel& TFrmMain::Kernel() {
    return doc_->Kernel();
}

const TProKernel& TFrmMain::Kernel() const {
    return doc_->Kernel();
}

ScoreSheet& TFrmMain::Sheet() const {
    return doc_->Sheet();
}

void TFrmMain::SetAlphaBlend(bool on) {
    alphaBlend_ = on;
    ApplyAlphaBlend(this, alphaBlend_, alphaBlendValue_);
}

void TFrmMain::SetAlphaBlendValue(int value) {
    alphaBlendValue_ = std::clamp(value, 0, 255);
    ApplyAlphaBlend(this, alphaBlend_, alphaBlendValue_);
}

void TFrmMain::FormCreate() {
    Application::Run([this] { InitMainWindow(); });
}

void TFrmMain::InitMainWindow() {
    setWindowTitle(QStringLiteral("Tablivo ver. ") + QLatin1StringView(Version::TablivoShown));
    ReadViewerSettings();
    SetUpTable();
    ShowFormColor();
}

void TFrmMain::ShowFormColor() {
    const QColor color = ColorFromValue(settings_.FormColor);
    SetPaletteColor(this, QPalette::WindowText, color);
    SetPaletteColor(this, QPalette::Window, color);
    if (FrmHall)
        FrmHall->FollowFormColor(settings_.FormColor);
}

void TFrmMain::ReadViewerSettings() {
    ViewerSettings settings;
    try {
        settings = ViewerSettings::Read();
    } catch (const EFileRefused& e) {
        // The program still starts, on its defaults, with the table laid out.
        Application::ShowError(e.message());
    }
    UseSettings(settings);
}

void TFrmMain::UseSettings(const ViewerSettings& settings) {
    settings_ = settings;
    doc_->SetHeadings(settings.NameTournament, settings.Complementary, settings.Link);
    // Counts keep their low 8 bits, as counts read from a tournament file do.
    Kernel().TeamCount = static_cast<quint8>(settings.ComAmount);
    Kernel().QuestionCount = static_cast<quint8>(settings.AmountQ);
    Kernel().FirstQuestionNumber = settings.NumFirstQ;
    doc_->SetRanking(settings.VisualSorted, settings.SortedOnPoints, settings.PlacesByTotal);
    doc_->SetTieRules(settings.TieBreakByKeys(), settings.PrizePlaces);
}

ViewerSettings TFrmMain::SettingsInForce() const {
    ViewerSettings s = settings_;
    s.ComAmount = Kernel().TeamCount;
    s.AmountQ = Kernel().QuestionCount;
    s.NumFirstQ = Kernel().FirstQuestionNumber;
    s.NameTournament = doc_->Name();
    s.Complementary = doc_->Complementary();
    s.Link = doc_->Link();
    return s;
}

bool TFrmMain::TakeSettings(const ViewerSettings& chosen) {
    // With the same counts the team rows outlive the new layout; another count lays the table
    // out afresh, so a table that holds anything is not lost without a question.
    const bool sameCounts =
        chosen.ComAmount == Kernel().TeamCount && chosen.AmountQ == Kernel().QuestionCount;
    if (!sameCounts && TableHoldsAnything() &&
        !Application::Ask(QStringLiteral("Изменилось количество команд или вопросов. Таблица "
                                         "будет построена заново, и всё, что в ней набрано, "
                                         "пропадёт.\n\nСохранить настройки?"),
                          QStringLiteral("Настройки"))) {
        return false;
    }
    chosen.Write();
    const ScoreSheet::TeamRows kept = sameCounts ? Sheet().TakeTeamRows() : ScoreSheet::TeamRows();
    const bool unchanged = !TableChanged();
    // The table's new layout is a step of the history; the colour and the file are not.
    doc_->Recorded([&] {
        UseSettings(chosen.AsStored());
        SetUpTable();
        if (sameCounts)
            Sheet().PutTeamRows(kept);
    });
    ShowFormColor();
    if (AboutBox)
        SetPaletteColor(AboutBox, QPalette::Window, ColorFromValue(settings_.FormColor));
    if (unchanged) // laid out again, but what it holds is still what was saved
        TableCovered(true);
    return true;
}

void TFrmMain::SettingsWindowLeft() {
    raise();
    activateWindow();
    setFocus();
    // Typing goes on in the table's current cell.
    SGd->setFocus(Qt::ActiveWindowFocusReason);
}

void TFrmMain::SetUpTable() {
    doc_->LayOut();
}

namespace {

// The grid's font size in points for `questions`: 18 - questions / 2, halves to the even size;
// 1 point where that gives none.
int GridFontPoints(int questions) {
    const int twice = 36 - questions;
    int size = twice / 2;
    if (twice % 2 != 0 && size % 2 != 0)
        ++size;
    return size > 0 ? size : 1;
}

} // namespace

void TFrmMain::FitGridToLayout() {
    QFont f = SGd->font();
    f.setPointSize(GridFontPoints(Kernel().QuestionCount));
    SGd->setFont(f);
    ApplyColumnWidths();
    // What it said belongs to the table as it was.
    LblCount->clear();
}

void TFrmMain::ShowHeadings() {
    for (const auto& [label, text] :
         {std::pair{Label1, &doc_->Name()}, std::pair{Label2, &doc_->Complementary()},
          std::pair{Label3, &doc_->Link()}}) {
        label->setText(*text);
        label->adjustSize();
    }
}

namespace {

constexpr int NumberWidth = 25;
constexpr int NameWidth = 200;
// What the names keep when the numbers widen.
constexpr int NarrowestName = 80;

} // namespace

void TFrmMain::ApplyColumnWidths() {
    // Columns keep the widths of the designed grid, whatever room the window gives it: the
    // fixed columns and the sums take 440 pixels, and the questions share the rest.
    const TProKernel& k = Kernel();
    SGd->SetDefaultColWidth((DesignedGrid.width() - 440) / std::max<int>(k.QuestionCount, 1));
    for (const auto& [col, width] :
         {std::pair{ScoreSheet::PlaceCol, 25}, std::pair{ScoreSheet::NumberCol, NumberWidth},
          std::pair{ScoreSheet::NameCol, NameWidth}, std::pair{int(k.InTourCol), 60},
          std::pair{int(k.TotalCol), 60}, std::pair{int(k.RatingCol), 60}})
        SGd->SetColWidth(col, width);
    // What the operator widened stays so while the table keeps its columns.
    if (draggedQuestions_ != k.QuestionCount)
        dragged_.clear();
    for (const auto& [col, width] : dragged_)
        SGd->SetColWidth(col, width);
    FitNumberColumn();
}

void TFrmMain::FitNumberColumn() {
    const auto base = [this](int col, int designed) {
        const auto it = dragged_.find(col);
        return it != dragged_.end() ? it->second : designed;
    };
    const int number = base(ScoreSheet::NumberCol, NumberWidth);
    const int name = base(ScoreSheet::NameCol, NameWidth);
    const int width = std::max(number, SGd->WidestTextWidth(ScoreSheet::NumberCol));
    SGd->SetColWidth(ScoreSheet::NumberCol, width);
    // The table keeps its width where the names can spare the room.
    SGd->SetColWidth(ScoreSheet::NameCol,
                     std::max(name - (width - number), std::min(name, NarrowestName)));
}

void TFrmMain::ColumnDragged(int col, int width) {
    if (draggedQuestions_ != Kernel().QuestionCount) {
        dragged_.clear();
        draggedQuestions_ = Kernel().QuestionCount;
    }
    // The names' width as dragged is what they show, with the numbers as wide as they are now.
    if (col == ScoreSheet::NameCol) {
        const auto it = dragged_.find(ScoreSheet::NumberCol);
        const int number = it != dragged_.end() ? it->second : NumberWidth;
        width += SGd->ColWidth(ScoreSheet::NumberCol) - number;
    }
    dragged_[col] = width;
    FitNumberColumn();
}

void TFrmMain::ClearTeamRows() {
    Sheet().ClearTeamRows();
}

bool TFrmMain::TableHoldsAnything() const {
    return doc_->HoldsAnything();
}
