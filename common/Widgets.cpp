// The shared widgets.
#include "Widgets.h"

#include "CodePage.h"
#include "StringGridModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Foreign text gets Invalid rather than Intermediate, so a line edit refuses the keystroke or
// paste outright and keeps what it had.
QValidator::State CodePageValidator::validate(QString& input, int& /*pos*/) const {
    return CodePage::CanHold(input) ? Acceptable : Invalid;
}

TImage::TImage(QWidget* parent) : QLabel(parent) {
    // Plain text keeps a caption containing tags from being rendered as rich text.
    setTextFormat(Qt::PlainText);
    setScaledContents(true);
    setCursor(Qt::PointingHandCursor);
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    // The click counts on release and only inside the label, so dragging off before letting go
    // cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

namespace {

// Fixed cells in cream; editors that take only what the code page can hold.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Cells outside row 0 and column 0 keep the stock painting. A fixed cell is filled first, then
    // its text is drawn over the fill by the style.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool fixed = index.row() == 0 || index.column() == 0;
        if (!fixed) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->fillRect(option.rect, QColor(255, 251, 240));
        // The option arrives const, so the fitting works on a copy. initStyleOption() brings in
        // the cell's text and font, so it has to run before FitFixedText() measures them.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // Qt's common style insets item text by this same metric plus one on each side, so the
        // room measured matches the room drawn into.
        FitFixedText(opt, style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1);
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

    // The headers and place numbers are the grid's own texts: where a narrow column or the
    // rounding of a scaled display leaves them too little room, they are drawn smaller rather
    // than cut off.
    static void FitFixedText(QStyleOptionViewItem& opt, int margin) {
        const int room = opt.rect.width() - 2 * margin;
        const int needed = QFontMetrics(opt.font).horizontalAdvance(opt.text);
        // A font sized in pixels reports a point size of -1 and is left alone, as is a cell with
        // no room. Past this test `needed` is above zero, so the division below is sound.
        if (needed <= room || room <= 0 || opt.font.pointSizeF() <= 0)
            return;
        // The first guess scales in proportion: 9 pt text needing 24 pixels in a room of 16 starts
        // at 6 pt. Glyph widths don't shrink evenly with size, so the loop measures again and
        // steps down by half a point until the text fits.
        qreal points = opt.font.pointSizeF() * room / needed;
        for (; points > 1; points -= 0.5) {
            opt.font.setPointSizeF(points);
            if (QFontMetrics(opt.font).horizontalAdvance(opt.text) <= room)
                break;
        }
        // The loop can run out at or below 1 without a fit; a point size must stay positive, so 1
        // is the floor.
        opt.font.setPointSizeF(std::max<qreal>(points, 1));
        // The option carries its metrics apart from its font, so they must be renewed together.
        opt.fontMetrics = QFontMetrics(opt.font);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // setValidator() takes no ownership; parenting the validator to the editor makes them die
        // together. Editors of other kinds pass through unchanged.
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setValidator(new CodePageValidator(edit));
        return editor;
    }
};

} // namespace

// Neither setModel() nor setItemDelegate() takes ownership, so the model and the delegate are both
// parented to the grid.
TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent), cells_(new StringGridModel(this)) {
    setModel(cells_);
    setItemDelegate(new GridDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A style's own minimum may be wider than the narrow columns wanted, so the limit is lowered
    // before sizes are set.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight());
    horizontalHeader()->setDefaultSectionSize(defaultColWidth_);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    // Narrow fixed columns ("M", "№") show what fits, as the designed grid clips its text.
    setTextElideMode(Qt::ElideNone);
    setFrameShape(QFrame::NoFrame);
    // Cells are shown in the viewport, a child widget, so the cursor is set there.
    viewport()->setCursor(Qt::PointingHandCursor);
}

// Call this before SetColWidth(), since the loop overwrites individual widths. The default also
// serves columns added later.
void TStringGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = width;
    QHeaderView* h = horizontalHeader();
    h->setDefaultSectionSize(width);
    for (int c = 0; c < h->count(); ++c)
        h->resizeSection(c, width);
}

void TStringGrid::SetColWidth(int col, int width) {
    horizontalHeader()->resizeSection(col, width);
}

int TStringGrid::ColWidth(int col) const {
    return horizontalHeader()->sectionSize(col);
}

// The box is not owned: it must be non-null and outlive this control, because each position change
// writes to it.
TUpDown::TUpDown(QLineEdit* associate, int min, int max, int position, QWidget* parent)
    : QWidget(parent), associate_(associate), up_(new QToolButton(this)),
      down_(new QToolButton(this)), min_(min), max_(max), position_(position) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {up_, down_}) {
        b->setArrowType(b == up_ ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        // The arrows take no focus, so clicking them leaves the keyboard with the box, whose keys
        // eventFilter() handles.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, [this] { SetPosition(position_ + 1); });
    connect(down_, &QToolButton::clicked, this, [this] { SetPosition(position_ - 1); });
    associate_->setReadOnly(true);
    associate_->installEventFilter(this);
    SetPosition(position);
    Show();
}

// All changes of position pass through here. The value and the box are updated before the signal,
// so a slot sees the new state; a step past either end emits nothing.
void TUpDown::SetPosition(int position) {
    // std::clamp is undefined when the upper bound is below the lower, so an inverted range
    // collapses to `min_`: 5..3 gives 5.
    position = std::clamp(position, min_, std::max(min_, max_));
    const bool changed = position != position_;
    position_ = position;
    Show();
    if (changed)
        emit PositionChanged(position_);
}

// Moving a bound can move the position and emit PositionChanged: in 0..10 at 5, SetMin(20) gives
// 20 even before SetMax() follows.
void TUpDown::SetMin(int min) {
    min_ = min;
    SetPosition(position_);
}

void TUpDown::SetMax(int max) {
    max_ = max;
    SetPosition(position_);
}

void TUpDown::Show() {
    associate_->setText(QString::number(position_));
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == associate_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            SetPosition(position_ + (key == Qt::Key_Up ? 1 : -1));
            // Returning true consumes the key, even at a limit, so the line edit never acts on it
            // too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TGauge::TGauge(QWidget* parent) : QWidget(parent) {}

void TGauge::SetMinValue(int v) {
    min_ = v;
    SetProgress(progress_);
}

void TGauge::SetMaxValue(int v) {
    max_ = v;
    SetProgress(progress_);
}

void TGauge::SetProgress(int v) {
    const int p = std::clamp(v, min_, std::max(min_, max_));
    if (p != progress_) {
        progress_ = p;
        update();
    }
}

void TGauge::SetForeColor(const QColor& c) {
    fore_ = c;
    update();
}

void TGauge::SetBackColor(const QColor& c) {
    back_ = c;
    update();
}

// An empty or inverted range reads as 0, avoiding a division by zero. 100LL makes the product
// 64-bit, and the result is truncated: 199 of 0..200 gives 99, so 100 means truly full.
int TGauge::PercentDone() const {
    if (max_ <= min_)
        return 0;
    return static_cast<int>(100LL * (progress_ - min_) / (max_ - min_));
}

void TGauge::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel outline inside the widget: at 20 pixels wide the
    // ellipse runs from 0.5 to 18.5 and its pen covers 0 to 19.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -1.5, -1.5);
    p.setPen(QPen(fore_, 1));
    p.setBrush(back_);
    p.drawEllipse(r);
    const int percent = PercentDone();
    // A quarter done gives a span of -1440, which is 90 degrees, negative for clockwise; 100 gives
    // the full -5760.
    if (percent > 0) {
        p.setBrush(fore_);
        // Qt counts angles in 1/16 degree from three o'clock, counter-clockwise.
        p.drawPie(r, 90 * 16, -percent * 360 * 16 / 100);
    }
}

// Red sits in the lowest byte, and bits above the third byte are ignored: 66058 gives red 10,
// green 2, blue 1.
QColor ColorFromValue(qint32 value) {
    const auto v = static_cast<quint32>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

// Alpha is dropped. With components up to 255 the largest result is 16777215, well within qint32.
qint32 ValueFromColor(const QColor& color) {
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

QFont DesignFont(int pixels, bool bold) {
    QFont f(QStringLiteral("MS Sans Serif"));
    // A pixel size keeps the text's height independent of the screen's DPI, unlike a point size.
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette p = widget->palette();
    // Without a colour group, setColor() changes the active, inactive and disabled states alike.
    p.setColor(role, color);
    widget->setPalette(p);
}

void ApplyAlphaBlend(QWidget* window, bool on, int value) {
    // Dividing by 255.0 keeps the fraction, so 128 gives about 0.5; when off, `value` is ignored
    // and the window is opaque.
    window->setWindowOpacity(on ? std::clamp(value, 0, 255) / 255.0 : 1.0);
}
