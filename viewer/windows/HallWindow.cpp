// The hall screen: headings, the standings table paged at a size the back of a hall can read,
// and the strip of how many teams took each question.
#include "HallWindow.h"

#include "WebShare.h"

#include "Application.h"
#include "ViewerSettings.h"
#include "Widgets.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>

TFrmHall* FrmHall = nullptr;

namespace {

// Text widths are measured once at this size and scaled, so that a new count measures
// only names it has not met.
constexpr qreal ReferencePixels = 100;
// Text height as a part of its row.
constexpr qreal TextInRow = 0.62;
// Where names are too wide for the row's size, the text shrinks to this part of it, and
// longer names take two lines where the row holds them, else end in an ellipsis.
constexpr qreal NarrowestText = 0.6;
// The least part of the table's width the names keep beside the numbers.
constexpr qreal NameShare = 0.4;
// Room left and right of a cell's text, as a part of its row: the strip's numbers stand
// centred in narrow cells and need less.
constexpr qreal TablePad = 1.0 / 6;
constexpr qreal StripPad = 1.0 / 12;
// Digits of one font differ a little in width; the widest number measured gets this much more.
constexpr qreal DigitSlack = 1.05;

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
        placeFrom_.clear();
        placeFrom_.reserve(s.Teams.size());
        for (const StandingsTeam& t : s.Teams) {
            // A tie the prizes need settled says so beside the names.
            const QString name = t.Shootout == ShootoutMark::Open
                                     ? t.Name + QStringLiteral(" — перестрелка")
                                     : t.Name;
            rows_.push_back({PlaceText(t), t.Number, name, QString::number(t.InTour),
                             QString::number(t.Total), QString::number(t.Rating)});
            medal_.push_back(t.PlaceFrom <= 3 ? t.PlaceFrom - 1 : -1);
            placeFrom_.push_back(t.PlaceFrom);
        }
        endResetModel();
    }
    // The first place of each row's team: rows with the same one share their places.
    const std::vector<int>& Places() const { return placeFrom_; }
    // The names' own size, where long names need them smaller than the numbers.
    void SetNameFont(const QFont& font) {
        if (font == nameFont_)
            return;
        nameFont_ = font;
        if (!rows_.empty())
            emit dataChanged(index(0, NameCol), index(rowCount() - 1, NameCol), {Qt::FontRole});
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
        case Qt::FontRole:
            if (index.column() == NameCol && nameFont_.pixelSize() > 0)
                return nameFont_;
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
    std::vector<int> placeFrom_;
    QFont nameFont_;
    bool withRating_ = false;
};

// Two rows: the questions' numbers as the results table heads them, and how many teams took
// each; "–" for the questions after the last one anybody took, which are not played yet.
class TakesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Set(const Standings& s) {
        beginResetModel();
        numbers_ = s.QuestionNumbers;
        counts_.clear();
        const auto played =
            std::find_if(s.Takes.rbegin(), s.Takes.rend(), [](int n) { return n > 0; }).base();
        for (auto it = s.Takes.begin(); it != s.Takes.end(); ++it)
            counts_ << (it < played ? QString::number(*it) : QString(QChar(0x2013)));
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
    // `pad`: the room left and right of a text, as a part of the row's height.
    HallDelegate(QObject* parent, qreal pad) : QStyledItemDelegate(parent), pad_(pad) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant back = index.data(Qt::BackgroundRole);
        if (back.isValid())
            p->fillRect(option.rect, back.value<QColor>());
        else if (option.features & QStyleOptionViewItem::Alternate)
            p->fillRect(option.rect, option.palette.alternateBase());
        const QString text = index.data(Qt::DisplayRole).toString();
        const int pad = std::max(2, qRound(option.rect.height() * pad_));
        const QRect room = option.rect.adjusted(pad, 0, -pad, 0);
        const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        const QVariant own = index.data(Qt::FontRole);
        const QFont font = own.isValid() ? own.value<QFont>() : option.font;
        const QFontMetrics fm(font);
        p->setPen(option.palette.color(QPalette::Text));
        p->setFont(font);
        if (fm.horizontalAdvance(text) <= room.width()) {
            p->drawText(room, int(align), text);
            return;
        }
        // Two lines where the row holds them, broken at the last blank that leaves the first
        // line whole.
        const int line = fm.lineSpacing();
        if (room.height() >= 2 * line)
            for (qsizetype cut = text.lastIndexOf(u' '); cut > 0;
                 cut = text.lastIndexOf(u' ', cut - 1))
                if (fm.horizontalAdvance(text.left(cut)) <= room.width()) {
                    const int top = room.center().y() - line + 1;
                    const auto flags = int((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
                    p->drawText(QRect(room.left(), top, room.width(), line), flags, text.left(cut));
                    p->drawText(QRect(room.left(), top + line, room.width(), line), flags,
                                fm.elidedText(text.mid(cut + 1), Qt::ElideRight, room.width()));
                    return;
                }
        p->drawText(room, int(align), fm.elidedText(text, Qt::ElideRight, room.width()));
    }

private:
    qreal pad_;
};

QTableView* hallTable(QWidget* parent, const char* name, qreal pad) {
    auto* t = new QTableView(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setItemDelegate(new HallDelegate(t, pad));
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

// The first row of each page of at most `perPage` rows. A page ends before a group of teams
// sharing a place (equal `places`) that runs past it, so that the group comes whole on the next
// page; a group larger than a page is split where the pages fall, each page full.
std::vector<int> pageStarts(const std::vector<int>& places, int perPage) {
    const int teams = static_cast<int>(places.size());
    const auto at = [&](int row) { return places[static_cast<std::size_t>(row)]; };
    std::vector<int> starts{0};
    for (int first = 0; first + perPage < teams;) {
        int next = first + perPage;
        int groupStart = next;
        while (groupStart > first && at(groupStart - 1) == at(next))
            --groupStart;
        int groupEnd = next;
        while (groupEnd < teams && at(groupEnd) == at(next))
            ++groupEnd;
        if (groupStart > first && groupEnd - groupStart <= perPage)
            next = groupStart;
        starts.push_back(next);
        first = next;
    }
    return starts;
}

// Two upright bars, `height` pixels tall, in `color`: drawn, as fonts seldom have the sign.
QPixmap pauseMark(int height, qreal ratio, const QColor& color) {
    const int h = std::max(4, height);
    const int bar = std::max(1, qRound(h * 0.28));
    const QSize size(3 * bar, h);
    QPixmap pm(size * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRect(QRectF(0, 0, bar, h));
    p.drawRect(QRectF(2 * bar, 0, bar, h));
    return pm;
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
    // The operator types into the results table while the hall shows: however it is shown,
    // full screen included, it leaves the keyboard where it is. Set before the window exists,
    // when the platform takes it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Left open on the projector, it must not keep the program running once the main window
    // has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    Label1 = hallLabel(this, "Label1", Qt::AlignCenter);
    Label2 = hallLabel(this, "Label2", Qt::AlignCenter);
    LblPreliminary = hallLabel(this, "LblPreliminary", Qt::AlignCenter);
    LblPreliminary->hide();
    SGdHall = hallTable(this, "SGdHall", TablePad);
    hall_ = new HallModel(SGdHall);
    SGdHall->setModel(hall_);
    SGdHall->setAlternatingRowColors(true);
    SGdHall->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    SetPaletteColor(SGdHall->horizontalHeader(), QPalette::Button, FixedCellColor());

    LblTakes = hallLabel(this, "LblTakes", Qt::AlignRight | Qt::AlignVCenter);
    LblTakes->setText(QStringLiteral("Вопрос\nВзяли"));
    SGdTakes = hallTable(this, "SGdTakes", StripPad);
    takes_ = new TakesModel(SGdTakes);
    SGdTakes->setModel(takes_);
    SGdTakes->horizontalHeader()->hide();

    LblPage = hallLabel(this, "LblPage", Qt::AlignRight | Qt::AlignVCenter);
    LblPace = hallLabel(this, "LblPace", Qt::AlignLeft | Qt::AlignVCenter);
    LblPace->hide();
    LblPause = hallLabel(this, "LblPause", Qt::AlignCenter);
    LblPause->hide();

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
    ActLarger = AddAction("ActLarger", QStringLiteral("Строки крупнее"),
                          {QKeySequence(Qt::ControlModifier | Qt::Key_Plus),
                           QKeySequence(Qt::ControlModifier | Qt::Key_Equal),
                           QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)},
                          &TFrmHall::ActLargerExecute);
    ActSmaller = AddAction("ActSmaller", QStringLiteral("Строки мельче"),
                           {QKeySequence(Qt::ControlModifier | Qt::Key_Minus),
                            QKeySequence(Qt::ControlModifier | Qt::Key_Underscore),
                            QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)},
                           &TFrmHall::ActSmallerExecute);
    setToolTip(QStringLiteral("F11 или двойной щелчок — во весь экран, Esc — выйти из него; "
                              "пробел — пауза листания, + и − — реже и чаще"));
    resize(1024, 640);
    rowsPerScreen_ =
        std::clamp(HallSettings::Read().HallRowsPerScreen, RowSteps.back(), RowSteps.front());

    // The operator's keyboard stays with the main window, so the hall's keys work there too;
    // not + and −, which are the marks typed into the table.
    if (QWidget* main = parentWidget()) {
        ForwardFromMain(ActFullScreen, "ActHallFullScreen");
        ForwardFromMain(ActPause, "ActHallPause");
        ForwardFromMain(ActLarger, "ActHallLarger");
        ForwardFromMain(ActSmaller, "ActHallSmaller");
        main->installEventFilter(this); // Esc, which the main window's own uses go before
    }
    FrmHall = this;
}

// A shortcut of the main window for `action`, live where the focus is in that window itself
// (not in its tool windows, whose buttons take Space), and not where a text box wants the key.
void TFrmHall::ForwardFromMain(QAction* action, const char* name) {
    auto* forward = new QAction(action->text(), this);
    forward->setObjectName(QString::fromLatin1(name));
    forward->setShortcuts(action->shortcuts());
    forward->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    forward->setEnabled(false);
    connect(forward, &QAction::triggered, action, &QAction::trigger);
    parentWidget()->addAction(forward);
    forwarded_ << forward;
}

// Esc that reaches the main window unused (no cell editor open, no search box) leaves the
// hall's full screen; otherwise the main window keeps it.
bool TFrmHall::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::KeyPress && isVisible() &&
        isFullScreen()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            ActLeaveFullScreen->trigger();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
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
    LblPreliminary->setText(
        s.OpenDisputes > 0
            ? QStringLiteral("Итоги предварительные: спорных ответов — %1").arg(s.OpenDisputes)
            : QString());
    LblPreliminary->setVisible(s.OpenDisputes > 0);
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
        EnterFullScreen(projector);
        return;
    }
    // On the operator's one screen: beside the main window, where the table stays in sight.
    if (!placed_ && own) {
        if (main) {
            const QRect frame = main->frameGeometry();
            const QRect client = main->geometry();
            const QMargins edges(client.left() - frame.left(), client.top() - frame.top(),
                                 frame.right() - client.right(), frame.bottom() - client.bottom());
            normal_ = BesideMain(own->availableGeometry(), frame) - edges;
        } else {
            normal_ = centred(own);
        }
        setGeometry(normal_);
    }
    placed_ = true;
    if (isFullScreen())
        LeaveFullScreen();
    show();
    raise();
}

QRect TFrmHall::BesideMain(const QRect& available, const QRect& mainFrame) {
    const QRect sides[] = {
        QRect(QPoint(mainFrame.right() + 1, available.top()), available.bottomRight()),
        QRect(available.topLeft(), QPoint(mainFrame.left() - 1, available.bottom())),
        QRect(QPoint(available.left(), mainFrame.bottom() + 1), available.bottomRight()),
        QRect(available.topLeft(), QPoint(available.right(), mainFrame.top() - 1)),
    };
    QRect best;
    for (const QRect& side : sides) {
        const QRect free = side & available;
        if (free.width() >= LeastWindow.width() && free.height() >= LeastWindow.height() &&
            qint64(free.width()) * free.height() > qint64(best.width()) * best.height())
            best = free;
    }
    if (!best.isEmpty())
        return best;
    const QSize least = LeastWindow.boundedTo(available.size());
    return QRect(available.bottomRight() - QPoint(least.width() - 1, least.height() - 1), least);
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
    ShowPauseMark();
}

// Left of the page number, while pages that would turn stand still.
void TFrmHall::ShowPauseMark() {
    const bool shown = paused_ && (pageCount_ > 1 || stripPageCount_ > 1);
    LblPause->setVisible(shown);
    if (!shown)
        return;
    const QFontMetrics fm(LblPage->font());
    const int height = std::max(4, fm.capHeight());
    LblPause->setPixmap(pauseMark(height, devicePixelRatioF(), Qt::black));
    const QSize size = LblPause->pixmap().deviceIndependentSize().toSize();
    const int gap = std::max(2, fm.horizontalAdvance(u' '));
    const int textWidth = pageCount_ > 1 ? fm.horizontalAdvance(LblPage->text()) + gap : 0;
    const QRect page = LblPage->geometry();
    LblPause->setGeometry(page.right() + 1 - textWidth - size.width(),
                          page.center().y() - size.height() / 2, size.width(), size.height());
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
// (a bare X display, a kiosk) nobody else would give it. Not showFullScreen(), which activates
// the window and so would take the keyboard from the operator.
void TFrmHall::EnterFullScreen(QScreen* target) {
    if (!isFullScreen())
        normal_ = placed_ ? geometry() : centred(target);
    placed_ = true;
    winId();
    if (target && windowHandle()->screen() != target)
        windowHandle()->setScreen(target);
    if (target)
        setGeometry(target->geometry());
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) |
                   Qt::WindowFullScreen);
    show();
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

void TFrmHall::ActLargerExecute() {
    Application::Run([this] {
        // The next step with fewer rows; a value written by hand goes to the step beyond it.
        int rows = rowsPerScreen_;
        for (const int step : RowSteps)
            if (step < rowsPerScreen_) {
                rows = step;
                break;
            }
        SetRowsPerScreen(rows);
    });
}

void TFrmHall::ActSmallerExecute() {
    Application::Run([this] {
        int rows = rowsPerScreen_;
        for (auto it = RowSteps.rbegin(); it != RowSteps.rend(); ++it)
            if (*it > rowsPerScreen_) {
                rows = *it;
                break;
            }
        SetRowsPerScreen(rows);
    });
}

// Lays the pages out again from the first, and remembers the choice for the next run.
void TFrmHall::SetRowsPerScreen(int rows) {
    const bool changed = rows != rowsPerScreen_;
    if (changed) {
        rowsPerScreen_ = rows;
        page_ = 0;
        stripPage_ = 0;
        Fit();
        RunTimer();
    }
    SayPace(QStringLiteral("Строк на экран: %1").arg(rows));
    if (!changed)
        return;
    HallSettings remembered;
    remembered.HallRowsPerScreen = rows;
    remembered.Write();
}

void TFrmHall::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Fit();
}

void TFrmHall::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    for (QAction* a : std::as_const(forwarded_))
        a->setEnabled(true);
    Fit();
    RunTimer();
}

void TFrmHall::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden, the hall leaves the main window its keys: Space opens a cell again.
    for (QAction* a : std::as_const(forwarded_))
        a->setEnabled(false);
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
    const int w = width() - FitWebAddress();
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
    if (!LblPreliminary->text().isEmpty()) {
        fitLabel(LblPreliminary, h / 40.0, headingWidth);
        LblPreliminary->setGeometry(margin + corner, top, headingWidth,
                                    LblPreliminary->sizeHint().height());
        top += LblPreliminary->height();
    }
    top += margin / 2;

    // The rows: at least the chosen part of the screen's height (a thirtieth unless Ctrl+plus
    // chose more), at most a ninth of the window's; the strip of takes grows with them.
    const int minRow = std::max(1, static_cast<int>(std::ceil(screenHeight / rowsPerScreen_)));
    const int maxRow = std::max(minRow, h / 9);
    const int defaultRow = static_cast<int>(std::ceil(screenHeight / RowSteps.front()));
    const int teams = hall_->rowCount();

    // The strip of takes along the bottom, two rows of `row` pixels; returns what it leaves
    // above it.
    const int questions = takes_->columnCount();
    const bool strip = questions > 0;
    LblTakes->setVisible(strip);
    SGdTakes->setVisible(strip);
    stripPageCount_ = 1;
    auto layStrip = [&](int row) {
        const int bottom = h - margin;
        if (!strip)
            return bottom;
        // Its text as large as the team rows' (within a quarter of the window for both rows),
        // smaller where then every question fits across, but not below the text of rows a
        // thirtieth of the screen high nor NarrowestText of its own: there the questions come
        // a part at a time.
        const qreal largest = std::min(row, std::max(10, h / 8)) * TextInRow;
        const qreal least = std::min(
            largest, std::max(std::max(10, defaultRow) * TextInRow, largest * NarrowestText));
        // A cell's least width per pixel of text: its number whole, and at least square.
        const qreal cellPerPixel = std::max(
            1 / TextInRow, widestTake_ * DigitSlack / ReferencePixels + 2 * StripPad / TextInRow);
        // The room beside the label at its largest: the label only shrinks with the text.
        LblTakes->setFont(hallFont(largest * 0.8));
        const int fitsAll = inner - LblTakes->sizeHint().width() - margin;
        const qreal stripText = std::clamp(fitsAll / (questions * cellPerPixel), least, largest);
        const int stripRow = std::max(1, qCeil(stripText / TextInRow));
        LblTakes->setFont(hallFont(stripText * 0.8));
        const int labelWidth = LblTakes->sizeHint().width() + margin;
        const int room = std::max(1, inner - labelWidth);
        const int most =
            std::clamp(static_cast<int>(room / (stripText * cellPerPixel)), 1, questions);
        stripPageCount_ = (questions + most - 1) / most;
        // Parts as even as they can be, rather than a last one of a few questions.
        stripColumns_ = (questions + stripPageCount_ - 1) / stripPageCount_;
        const int cellWidth = std::max(1, room / stripColumns_);
        stripCell_ = cellWidth;
        const int pad = std::max(2, qRound(stripRow * StripPad));
        const qreal fits =
            std::max(1, cellWidth - 2 * pad) * ReferencePixels / (widestTake_ * DigitSlack);
        SGdTakes->setFont(hallFont(std::min(stripText, fits)));
        SGdTakes->verticalHeader()->setDefaultSectionSize(stripRow);
        SGdTakes->horizontalHeader()->setDefaultSectionSize(cellWidth);
        for (int c = 0; c < questions; ++c)
            SGdTakes->horizontalHeader()->resizeSection(c, cellWidth);
        const int stripTop = bottom - 2 * stripRow;
        LblTakes->setGeometry(margin, stripTop, labelWidth - margin / 2, 2 * stripRow);
        stripArea_ = QRect(margin + labelWidth, stripTop, cellWidth * stripColumns_, 2 * stripRow);
        ShowStripPage(std::min(stripPage_, stripPageCount_ - 1));
        return stripTop - margin;
    };
    // Where all the teams fit on one page in taller rows than chosen, the strip takes that
    // height too: the rows then share the window with its two rows and the column titles.
    const int oneRow = std::min(maxRow, (h - top - 2 * margin) / (teams + (strip ? 3 : 1)));
    const int bottom = layStrip(teams > 0 && oneRow > minRow ? oneRow : minRow);

    // All the teams on one page when each row can be as high as chosen or more, else pages of
    // rows that high.
    const int height = bottom - top;
    const int allRow = height / (teams + 1); // the column titles take a row too
    if (allRow >= minRow || teams == 0) {
        rowHeight_ = std::max(1, std::min(allRow, maxRow));
        rowsPerPage_ = teams;
        pageStarts_ = {0};
    } else {
        rowHeight_ = minRow;
        rowsPerPage_ = std::max(1, height / minRow - 1);
        pageStarts_ = pageStarts(hall_->Places(), rowsPerPage_);
    }
    pageCount_ = static_cast<int>(pageStarts_.size());
    LblPage->setVisible(pageCount_ > 1);

    // The text as large as the row allows. Where the widest texts need it, the names give way,
    // down to NarrowestText of that size (then on two lines where the row holds them, else
    // ending in an ellipsis), so that places and sums, which the back of the hall reads first,
    // keep it; they shrink only where they would leave the names less than NameShare of the
    // width.
    const std::array<qreal, 6>& widest = widest_;
    const qreal rowText = rowHeight_ * TextInRow;
    const int columns = hall_->columnCount();
    // Widths per pixel of text: a column's widest text and its padding.
    const qreal namePerPixel = widest[NameCol] / ReferencePixels + 1;
    qreal othersPerPixel = 0;
    for (int c = 0; c < columns; ++c)
        if (c != NameCol)
            othersPerPixel += widest[static_cast<std::size_t>(c)] / ReferencePixels + 1;
    const qreal pixels =
        std::clamp((1 - NameShare) * inner / othersPerPixel, rowText * NarrowestText, rowText);
    const qreal namePixels = std::clamp((inner - othersPerPixel * pixels) / namePerPixel,
                                        rowText * NarrowestText, pixels);
    const QFont font = hallFont(pixels);
    SGdHall->setFont(font);
    SGdHall->horizontalHeader()->setFont(font);
    hall_->SetNameFont(hallFont(namePixels));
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

void TFrmHall::ShowWebAddress(const QString& url) {
    if (!LblWebQr) {
        LblWebQr = new QLabel(this);
        LblWebQr->setObjectName(QStringLiteral("LblWebQr"));
        LblWebQr->setAlignment(Qt::AlignCenter);
        LblWebAddress = new QLabel(this);
        LblWebAddress->setObjectName(QStringLiteral("LblWebAddress"));
        LblWebAddress->setTextFormat(Qt::PlainText);
        LblWebAddress->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        LblWebAddress->setWordWrap(true);
    }
    webAddress_ = url;
    LblWebAddress->setText(url);
    LblWebQr->setVisible(!url.isEmpty());
    LblWebAddress->setVisible(!url.isEmpty());
    Fit();
}

// The strip of the address at the right, a fifth of the height wide; returns its width.
int TFrmHall::FitWebAddress() {
    if (webAddress_.isEmpty() || !LblWebQr)
        return 0;
    const int h = height();
    const int margin = std::max(4, h / 80);
    const int side = std::max(120, h / 4);
    const int x = width() - side - margin;
    const QImage code = QrCodeImage(webAddress_);
    // Whole pixels per module, so that every module is as sharp as the projector allows.
    const int scale = code.isNull() ? 1 : std::max(1, side / code.width());
    LblWebQr->setPixmap(QPixmap::fromImage(code.scaled(code.size() * scale)));
    LblWebQr->setGeometry(x, h / 10, side, side);
    // On one line where it can be: the address is typed as it is read.
    QFont font = hallFont(h / 48.0);
    while (font.pixelSize() > 10 && QFontMetrics(font).horizontalAdvance(webAddress_) > side)
        font.setPixelSize(font.pixelSize() - 1);
    LblWebAddress->setFont(font);
    LblWebAddress->setGeometry(x, h / 10 + side + margin, side, h / 6);
    return side + margin;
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
    page_ = std::clamp(page, 0, pageCount_ - 1);
    const auto at = static_cast<std::size_t>(page_);
    const int teams = hall_->rowCount();
    const int first = pageStarts_[at];
    const int shown = (at + 1 < pageStarts_.size() ? pageStarts_[at + 1] : teams) - first;
    // The table is as tall as this page's rows, so that the last page can scroll its first
    // row to the top.
    SGdHall->setGeometry(tableArea_.x(), tableArea_.y(), tableArea_.width(),
                         rowHeight_ * (shown + 1));
    SGdHall->verticalScrollBar()->setValue(first * rowHeight_);
    LblPage->setText(QStringLiteral("стр. %1/%2").arg(page_ + 1).arg(pageCount_));
    ShowPauseMark();
}
