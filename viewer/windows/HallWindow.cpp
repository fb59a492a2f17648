// The hall screen: headings, the standings table paged at a size the back of a hall can read,
// and the strip of how many teams took each question.
#include "HallWindow.h"

#include "Application.h"
#include "Widgets.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <array>
#include <cmath>

TFrmHall* FrmHall = nullptr;

namespace {

// A page never shows rows lower than this part of the screen's height.
constexpr int RowsPerScreen = 30;
// Text widths are measured once at this size and scaled, so that a new count measures
// only names it has not met.
constexpr qreal ReferencePixels = 100;
// Text height as a part of its row.
constexpr qreal TextInRow = 0.62;
// Where names are too wide for the row's size, the text shrinks to this part of it, and
// longer names end in an ellipsis.
constexpr qreal NarrowestText = 0.6;

// Large text stays sharp only in a scalable face; the design face is a bitmap one on Windows.
QFont hallFont(qreal pixels, bool bold = true) {
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("DejaVu Sans"), QStringLiteral("Tahoma")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, qRound(pixels)));
    f.setBold(bold);
    return f;
}

enum Column { PlaceCol, NumberCol, NameCol, InTourCol, TotalCol, RatingCol };

// Places 1, 2 and 3, even when shared: gold, silver and bronze, light enough for black text.
const std::array<QColor, 3> Medals{QColor(255, 222, 89), QColor(214, 218, 224),
                                   QColor(233, 176, 122)};

} // namespace

// The standings as rows of display texts: exactly what the hall shows, one row per team.
class HallModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Set(const Standings& s) {
        beginResetModel();
        withRating_ = !s.OnPoints;
        rows_.clear();
        rows_.reserve(s.Teams.size());
        medal_.clear();
        medal_.reserve(s.Teams.size());
        for (const StandingsTeam& t : s.Teams) {
            rows_.push_back({PlaceText(t), t.Number, t.Name, QString::number(t.InTour),
                             QString::number(t.Total), QString::number(t.Rating)});
            medal_.push_back(t.PlaceFrom <= 3 ? t.PlaceFrom - 1 : -1);
        }
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : (withRating_ ? 6 : 5);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        const auto r = static_cast<std::size_t>(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return rows_[r][static_cast<std::size_t>(index.column())];
        case Qt::TextAlignmentRole:
            return index.column() == NameCol ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                             : int(Qt::AlignCenter);
        case Qt::BackgroundRole:
            if (medal_[r] >= 0)
                return Medals[static_cast<std::size_t>(medal_[r])];
            return {};
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const std::array<QString, 6> titles{
            QStringLiteral("Место"),  QStringLiteral("№"),     QStringLiteral("Команда"),
            QStringLiteral("В туре"), QStringLiteral("Всего"), QStringLiteral("Рейт.")};
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return titles[static_cast<std::size_t>(section)];
        if (role == Qt::TextAlignmentRole)
            return section == NameCol ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                      : int(Qt::AlignCenter);
        return {};
    }
    // The widest text of each column, header included, at the reference size.
    std::array<qreal, 6> Widths(QHash<QString, qreal>& measured) const {
        const QFontMetricsF fm(hallFont(ReferencePixels));
        auto width = [&](const QString& text) {
            auto it = measured.constFind(text);
            if (it == measured.cend())
                it = measured.insert(text, fm.horizontalAdvance(text));
            return it.value();
        };
        std::array<qreal, 6> w{};
        for (int c = 0; c < columnCount(); ++c)
            w[static_cast<std::size_t>(c)] =
                width(headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        for (const auto& row : rows_)
            for (std::size_t c = 0; c < row.size(); ++c)
                w[c] = std::max(w[c], width(row[c]));
        return w;
    }

private:
    std::vector<std::array<QString, 6>> rows_;
    std::vector<int> medal_;
    bool withRating_ = false;
};

// Two rows: the questions' numbers as the results table heads them, and how many teams took
// each.
class TakesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Set(const Standings& s) {
        beginResetModel();
        numbers_ = s.QuestionNumbers;
        counts_.clear();
        for (const int n : s.Takes)
            counts_ << QString::number(n);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || numbers_.isEmpty() ? 0 : 2;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(numbers_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return (index.row() == 0 ? numbers_ : counts_).at(index.column());
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == Qt::BackgroundRole && index.row() == 0)
            return FixedCellColor();
        return {};
    }
    qreal WidestNumber() const {
        const QFontMetricsF fm(hallFont(ReferencePixels));
        qreal w = fm.horizontalAdvance(QStringLiteral("00"));
        for (const QStringList* texts : {&numbers_, &counts_})
            for (const QString& t : *texts)
                w = std::max(w, fm.horizontalAdvance(t));
        return w;
    }

private:
    QStringList numbers_;
    QStringList counts_;
};

namespace {

// Fills, text and an ellipsis where a name is too long; nothing else the style would add.
class HallDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant back = index.data(Qt::BackgroundRole);
        if (back.isValid())
            p->fillRect(option.rect, back.value<QColor>());
        else if (option.features & QStyleOptionViewItem::Alternate)
            p->fillRect(option.rect, option.palette.alternateBase());
        const QString text = index.data(Qt::DisplayRole).toString();
        const int pad = std::max(2, option.rect.height() / 6);
        const QRect room = option.rect.adjusted(pad, 0, -pad, 0);
        const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        p->setPen(option.palette.color(QPalette::Text));
        p->setFont(option.font);
        if (option.fontMetrics.horizontalAdvance(text) <= room.width())
            p->drawText(room, int(align), text);
        else
            p->drawText(room, int(align),
                        option.fontMetrics.elidedText(text, Qt::ElideRight, room.width()));
    }
};

QTableView* hallTable(QWidget* parent, const char* name) {
    auto* t = new QTableView(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setItemDelegate(new HallDelegate(t));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    t->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    t->setFrameShape(QFrame::NoFrame);
    t->setWordWrap(false);
    t->verticalHeader()->hide();
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows and columns take the sizes the layout gives them, small ones too; the style's
    // minimum would make small rows taller than the page counted on.
    t->verticalHeader()->setMinimumSectionSize(1);
    t->horizontalHeader()->setMinimumSectionSize(1);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->horizontalHeader()->setHighlightSections(false);
    // The operator never scrolls or selects here: clicks go to the window (a double click
    // switches full screen), the wheel does nothing.
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetPaletteColor(t, QPalette::Base, Qt::white);
    SetPaletteColor(t, QPalette::AlternateBase, QColor(238, 242, 247));
    SetPaletteColor(t, QPalette::Text, Qt::black);
    return t;
}

// A window of three quarters of the screen, in its middle.
QRect centred(const QScreen* screen) {
    if (!screen)
        return {};
    const QRect free = screen->availableGeometry();
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                               QSize(free.width() * 3 / 4, free.height() * 3 / 4), free);
}

QLabel* hallLabel(QWidget* parent, const char* name, Qt::Alignment align) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText); // names from files and settings
    l->setAlignment(align);
    SetPaletteColor(l, QPalette::WindowText, Qt::black);
    return l;
}

// A heading at `pixels`, smaller where it would be wider than `width`.
void fitLabel(QLabel* l, qreal pixels, int width) {
    QFont f = hallFont(pixels);
    const qreal wide = QFontMetricsF(f).horizontalAdvance(l->text());
    if (wide > width && wide > 0)
        f = hallFont(std::max<qreal>(1, pixels * width / wide));
    l->setFont(f);
}

} // namespace

TFrmHall::TFrmHall(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmHall"));
    setWindowTitle(QStringLiteral("Табло для зала"));
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    // Left open on the projector, it must not keep the program running once the main window
    // has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    Label1 = hallLabel(this, "Label1", Qt::AlignCenter);
    Label2 = hallLabel(this, "Label2", Qt::AlignCenter);
    SGdHall = hallTable(this, "SGdHall");
    hall_ = new HallModel(SGdHall);
    SGdHall->setModel(hall_);
    SGdHall->setAlternatingRowColors(true);
    SGdHall->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    SetPaletteColor(SGdHall->horizontalHeader(), QPalette::Button, FixedCellColor());

    LblTakes = hallLabel(this, "LblTakes", Qt::AlignRight | Qt::AlignVCenter);
    LblTakes->setText(QStringLiteral("Вопрос\nВзяли"));
    SGdTakes = hallTable(this, "SGdTakes");
    takes_ = new TakesModel(SGdTakes);
    SGdTakes->setModel(takes_);
    SGdTakes->horizontalHeader()->hide();

    LblPage = hallLabel(this, "LblPage", Qt::AlignRight | Qt::AlignVCenter);
    LblPace = hallLabel(this, "LblPace", Qt::AlignLeft | Qt::AlignVCenter);
    LblPace->hide();

    TPage = new QTimer(this);
    TPage->setObjectName(QStringLiteral("TPage"));
    TPage->setInterval(DefaultInterval);
    connect(TPage, &QTimer::timeout, this, &TFrmHall::TPageTimer);
    TPace = new QTimer(this); // how long a change of pace stays said
    TPace->setObjectName(QStringLiteral("TPace"));
    TPace->setSingleShot(true);
    TPace->setInterval(3000);
    connect(TPace, &QTimer::timeout, this, &TFrmHall::TPaceTimer);

    ActFullScreen = AddAction("ActFullScreen", QStringLiteral("Во весь экран"),
                              {QKeySequence(Qt::Key_F11)}, &TFrmHall::ActFullScreenExecute);
    ActLeaveFullScreen =
        AddAction("ActLeaveFullScreen", QStringLiteral("Выйти из полноэкранного режима"),
                  {QKeySequence(Qt::Key_Escape)}, &TFrmHall::ActLeaveFullScreenExecute);
    ActPause = AddAction("ActPause", QStringLiteral("Пауза листания"),
                         {QKeySequence(Qt::Key_Space)}, &TFrmHall::ActPauseExecute);
    ActLonger = AddAction("ActLonger", QStringLiteral("Листать реже"),
                          {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal),
                           QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)},
                          &TFrmHall::ActLongerExecute);
    ActShorter = AddAction("ActShorter", QStringLiteral("Листать чаще"),
                           {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::Key_Underscore),
                            QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)},
                           &TFrmHall::ActShorterExecute);
    setToolTip(QStringLiteral("F11 или двойной щелчок — во весь экран, Esc — выйти из него; "
                              "пробел — пауза листания, + и − — реже и чаще"));
    resize(1024, 640);
    FrmHall = this;
}

TFrmHall::~TFrmHall() {
    if (FrmHall == this)
        FrmHall = nullptr;
}

QAction* TFrmHall::AddAction(const char* name, const QString& caption,
                             const QList<QKeySequence>& keys, void (TFrmHall::*slot)()) {
    QAction* a = MenuAction(this, name, caption, slot);
    a->setShortcuts(keys);
    addAction(a);
    return a;
}

void TFrmHall::FollowFormColor(qint32 color) {
    SetPaletteColor(this, QPalette::Window, ColorFromValue(color));
}

void TFrmHall::ShowStandings(const Standings& s) {
    serial_ = s.Serial;
    Label1->setText(s.Name);
    Label2->setText(s.Complementary);
    Label2->setVisible(!s.Complementary.isEmpty());
    hall_->Set(s);
    takes_->Set(s);
    // Teams keep their names from count to count: only new texts are measured.
    if (measured_.size() > 4096)
        measured_.clear();
    widest_ = hall_->Widths(measured_);
    widestTake_ = takes_->WidestNumber();
    page_ = 0;
    stripPage_ = 0;
    Fit();
    RunTimer();
}

void TFrmHall::Open() {
    // The projector is whichever screen the operator's window is not on.
    const QWidget* main = parentWidget();
    const QScreen* own = main ? main->screen() : QGuiApplication::primaryScreen();
    QScreen* projector = nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (s != own) {
            projector = s;
            break;
        }
    if (projector) {
        // The operator's keyboard stays with the table.
        setAttribute(Qt::WA_ShowWithoutActivating, !isVisible());
        EnterFullScreen(projector);
        return;
    }
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    if (!placed_ && own) {
        normal_ = centred(own);
        setGeometry(normal_);
    }
    placed_ = true;
    if (isFullScreen())
        LeaveFullScreen();
    show();
    raise();
    activateWindow();
}

int TFrmHall::PageInterval() const {
    return TPage->interval();
}

void TFrmHall::SetPageInterval(int ms) {
    TPage->setInterval(std::clamp(ms, MinInterval, MaxInterval));
    RunTimer();
}

void TFrmHall::RunTimer() {
    if (isVisible() && !paused_ && (pageCount_ > 1 || stripPageCount_ > 1))
        TPage->start(); // a full interval from now
    else
        TPage->stop();
}

void TFrmHall::SayPace(const QString& text) {
    LblPace->setText(text);
    LblPace->adjustSize();
    LblPace->show();
    LblPace->raise();
    TPace->start();
}

void TFrmHall::TPaceTimer() {
    LblPace->hide();
}

void TFrmHall::TPageTimer() {
    Application::Run([this] {
        ShowPage((page_ + 1) % std::max(pageCount_, 1));
        if (takes_->columnCount() > 0)
            ShowStripPage((stripPage_ + 1) % std::max(stripPageCount_, 1));
    });
}

void TFrmHall::FormDblClick() {
    Application::Run([this] { ActFullScreenExecute(); });
}

void TFrmHall::ActFullScreenExecute() {
    Application::Run([this] {
        if (isFullScreen())
            LeaveFullScreen();
        else
            EnterFullScreen(screen());
    });
}

void TFrmHall::ActLeaveFullScreenExecute() {
    Application::Run([this] {
        if (isFullScreen())
            LeaveFullScreen();
    });
}

// The screen's whole area is given as well as asked for, since without a window manager
// (a bare X display, a kiosk) nobody else would give it.
void TFrmHall::EnterFullScreen(QScreen* target) {
    if (!isFullScreen())
        normal_ = placed_ ? geometry() : centred(target);
    placed_ = true;
    winId();
    if (target && windowHandle()->screen() != target)
        windowHandle()->setScreen(target);
    if (target)
        setGeometry(target->geometry());
    showFullScreen();
}

void TFrmHall::LeaveFullScreen() {
    showNormal();
    if (normal_.isValid())
        setGeometry(normal_);
}

void TFrmHall::ActPauseExecute() {
    Application::Run([this] {
        paused_ = !paused_;
        RunTimer();
        SayPace(paused_ ? QStringLiteral("Листание остановлено (пробел — продолжить)")
                        : QStringLiteral("Листание: каждые %1 с").arg(PageInterval() / 1000));
    });
}

void TFrmHall::ActLongerExecute() {
    Application::Run([this] {
        SetPageInterval(PageInterval() + 1000);
        SayPace(QStringLiteral("Листание: каждые %1 с").arg(PageInterval() / 1000));
    });
}

void TFrmHall::ActShorterExecute() {
    Application::Run([this] {
        SetPageInterval(PageInterval() - 1000);
        SayPace(QStringLiteral("Листание: каждые %1 с").arg(PageInterval() / 1000));
    });
}

void TFrmHall::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Fit();
}

void TFrmHall::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Fit();
    RunTimer();
}

void TFrmHall::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    TPage->stop();
}

void TFrmHall::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit Closed();
}

void TFrmHall::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        FormDblClick();
    event->accept();
}

void TFrmHall::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ScreenChangeInternal)
        Fit();
}

// Lays the window out for its size and the screen it is on: headings, the strip, and the
// table's row height, font and pages.
void TFrmHall::Fit() {
    const int w = width();
    const int h = height();
    const int margin = std::max(4, h / 80);
    const int inner = w - 2 * margin;
    const qreal screenHeight = screen() ? screen()->geometry().height() : h;

    // "стр. 2/3" in the top right corner, the pace of paging in the top left one; the
    // headings between them.
    const QFont cornerFont = hallFont(h / 36.0);
    const int corner = QFontMetrics(cornerFont).horizontalAdvance(QStringLiteral("стр. 888/888"));
    LblPage->setFont(cornerFont);
    LblPage->setGeometry(w - margin - corner, margin, corner, QFontMetrics(cornerFont).height());
    LblPace->setFont(hallFont(h / 48.0, false));
    LblPace->move(margin, margin);
    const int headingWidth = std::max(1, inner - 2 * corner);
    int top = margin;
    fitLabel(Label1, h / 20.0, headingWidth);
    Label1->setGeometry(margin + corner, top, headingWidth, Label1->sizeHint().height());
    top += Label1->height();
    if (!Label2->text().isEmpty()) {
        fitLabel(Label2, h / 40.0, headingWidth);
        Label2->setGeometry(margin + corner, top, headingWidth, Label2->sizeHint().height());
        top += Label2->height();
    }
    top += margin / 2;

    // The strip of takes along the bottom, two rows.
    int bottom = h - margin;
    const int questions = takes_->columnCount();
    const bool strip = questions > 0;
    LblTakes->setVisible(strip);
    SGdTakes->setVisible(strip);
    stripPageCount_ = 1;
    if (strip) {
        const int stripRow = std::max(10, h / 32);
        const qreal stripText = stripRow * TextInRow;
        LblTakes->setFont(hallFont(stripText * 0.8));
        const int labelWidth = LblTakes->sizeHint().width() + margin;
        const int room = std::max(1, inner - labelWidth);
        // Narrower than this, a number could not be read from the hall: many questions are
        // then shown a part at a time.
        const int narrowest =
            qCeil(std::max(stripRow * 1.2, widestTake_ * stripText / (0.85 * ReferencePixels)));
        stripColumns_ = std::clamp(room / std::max(1, narrowest), 1, questions);
        stripPageCount_ = (questions + stripColumns_ - 1) / stripColumns_;
        const int cellWidth = std::max(1, room / stripColumns_);
        stripCell_ = cellWidth;
        const qreal fits = cellWidth * 0.85 * ReferencePixels / widestTake_;
        SGdTakes->setFont(hallFont(std::min(stripText, fits)));
        SGdTakes->verticalHeader()->setDefaultSectionSize(stripRow);
        SGdTakes->horizontalHeader()->setDefaultSectionSize(cellWidth);
        for (int c = 0; c < questions; ++c)
            SGdTakes->horizontalHeader()->resizeSection(c, cellWidth);
        const int stripTop = bottom - 2 * stripRow;
        LblTakes->setGeometry(margin, stripTop, labelWidth - margin / 2, 2 * stripRow);
        stripArea_ = QRect(margin + labelWidth, stripTop, cellWidth * stripColumns_, 2 * stripRow);
        ShowStripPage(std::min(stripPage_, stripPageCount_ - 1));
        bottom = stripTop - margin;
    }

    // The rows: all of them on one page when each can be a thirtieth of the screen or more,
    // else pages of rows that size.
    const int teams = hall_->rowCount();
    const int minRow = static_cast<int>(std::ceil(screenHeight / RowsPerScreen));
    const int maxRow = std::max(minRow, h / 9);
    const int height = bottom - top;
    const int allRow = height / (teams + 1); // the column titles take a row too
    if (allRow >= minRow || teams == 0) {
        rowHeight_ = std::max(1, std::min(allRow, maxRow));
        rowsPerPage_ = teams;
        pageCount_ = 1;
    } else {
        rowHeight_ = minRow;
        rowsPerPage_ = std::max(1, height / minRow - 1);
        pageCount_ = (teams + rowsPerPage_ - 1) / rowsPerPage_;
    }
    LblPage->setVisible(pageCount_ > 1);

    // The text as large as the row allows, and smaller where the widest texts need it.
    const std::array<qreal, 6>& widest = widest_;
    qreal pixels = rowHeight_ * TextInRow;
    const int columns = hall_->columnCount();
    auto needed = [&](qreal px) {
        qreal sum = 0;
        for (int c = 0; c < columns; ++c)
            sum += widest[static_cast<std::size_t>(c)] * px / ReferencePixels + px;
        return sum;
    };
    if (const qreal need = needed(pixels); need > inner && need > 0)
        pixels = std::max(pixels * NarrowestText, pixels * inner / need);
    const QFont font = hallFont(pixels);
    SGdHall->setFont(font);
    SGdHall->horizontalHeader()->setFont(font);
    QHeaderView* across = SGdHall->horizontalHeader();
    int others = 0;
    for (int c = 0; c < columns; ++c) {
        if (c == NameCol)
            continue;
        const int cw =
            qCeil(widest[static_cast<std::size_t>(c)] * pixels / ReferencePixels + pixels);
        across->resizeSection(c, cw);
        others += cw;
    }
    across->resizeSection(NameCol, std::max(1, inner - others));
    across->setFixedHeight(rowHeight_);
    SGdHall->verticalHeader()->setDefaultSectionSize(rowHeight_);
    tableArea_ = QRect(margin, top, inner, bottom - top);
    ShowPage(std::min(page_, pageCount_ - 1));
}

void TFrmHall::ShowStripPage(int page) {
    stripPage_ = std::max(page, 0);
    const int first = stripPage_ * stripColumns_;
    const int shown = std::clamp(takes_->columnCount() - first, 0, stripColumns_);
    // As the table's pages: as wide as this part's questions, scrolled to its first one.
    SGdTakes->setGeometry(stripArea_.x(), stripArea_.y(), stripCell_ * shown, stripArea_.height());
    SGdTakes->horizontalScrollBar()->setValue(first * stripCell_);
}

void TFrmHall::ShowPage(int page) {
    page_ = std::max(page, 0);
    const int teams = hall_->rowCount();
    const int first = page_ * rowsPerPage_;
    const int shown = std::clamp(teams - first, 0, rowsPerPage_);
    // The table is as tall as this page's rows, so that the last page can scroll its first
    // row to the top.
    SGdHall->setGeometry(tableArea_.x(), tableArea_.y(), tableArea_.width(),
                         rowHeight_ * (shown + 1));
    SGdHall->verticalScrollBar()->setValue(first * rowHeight_);
    LblPage->setText(QStringLiteral("стр. %1/%2").arg(page_ + 1).arg(pageCount_));
}
