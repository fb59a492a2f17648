// The settings window: edits a copy of the settings in force and hands it back to its owner.
#include "SettingsWindow.h"

#include "Application.h"
#include "Widgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QWindow>
#include <algorithm>

TFrmTuning* FrmTuning = nullptr;

namespace {

constexpr const SettingKey<ViewerSettings>& kTeams = ViewerSettingKey(&ViewerSettings::ComAmount);
constexpr const SettingKey<ViewerSettings>& kQuestions = ViewerSettingKey(&ViewerSettings::AmountQ);
constexpr const SettingKey<ViewerSettings>& kPrizes =
    ViewerSettingKey(&ViewerSettings::PrizePlaces);

// The longest text the settings file takes for `field`.
consteval int maxLength(QString ViewerSettings::*field) {
    return ViewerSettingKey(field).Max;
}

// An edit box with its caption 3 pixels above it, as one labelled edit.
QLineEdit* labelledEdit(QWidget* parent, const char* name, const QString& caption, const QRect& box,
                        int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(box);
    edit->setMaxLength(maxLength);
    auto* label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
    label->adjustSize();
    label->move(box.x(), box.y() - 3 - label->height());
    label->setBuddy(edit);
    return edit;
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& caption, int x, int y) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, 113, 17);
    return b;
}

QPushButton* flatButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& place) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A whole decimal number within 32 bits, blanks around it allowed.
bool parseWholeNumber(const QString& text, qint32& out) {
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return false;
    bool ok = false;
    const int value = t.toInt(&ok, 10);
    if (ok)
        out = value;
    return ok;
}

} // namespace

// A window of its own, not a tool window: it stands in for the hidden main window, so it has the
// program's taskbar button and Alt+Tab entry then (showEvent). No button in its title bar.
TFrmTuning::TFrmTuning(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmTuning"));
    setWindowTitle(QStringLiteral("Настройки"));
    setGeometry(DesignedFrame); // the frame is fitted to the screen when the window is shown
    setFont(DesignFont(11, false));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Window, ColorFromValue(DesignColor));
    p.setColor(QPalette::Base, ColorFromValue(DesignColor));
    setPalette(p);
    // The window that opens it answers for the settings.
    owner_ = dynamic_cast<SettingsOwner*>(parent);
    CreateControls();
    SetAlphaBlendValue(0);
    SetAlphaBlend(true);
    FormCreate();
}

void TFrmTuning::CreateControls() {
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->viewport()->setAutoFillBackground(false); // the window's colour shows through
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("ScrollBox1Contents"));
    contents->resize(ContentsSize);
    ScrollBox1->setWidget(contents);
    contents->setAutoFillBackground(false);

    GroupBox1 = new QGroupBox(QStringLiteral("Настройки вида:"), contents);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 16, 417, 273);
    GroupBox1->setFont(DesignFont(11, true));

    const QFont editFont = DesignFont(13, true);
    LENameTour = labelledEdit(GroupBox1, "LENameTour", QStringLiteral("Название мероприятия:"),
                              {16, 40, 385, 22}, maxLength(&ViewerSettings::NameTournament));
    LEDopInf = labelledEdit(GroupBox1, "LEDopInf", QStringLiteral("Дополнительная информация:"),
                            {16, 88, 385, 22}, maxLength(&ViewerSettings::Complementary));
    LELink = labelledEdit(GroupBox1, "LELink", QStringLiteral("Ссылка:"), {16, 136, 385, 22},
                          maxLength(&ViewerSettings::Link));
    for (QLineEdit* e : {LENameTour, LEDopInf, LELink}) {
        e->setFont(editFont);
        e->setCursor(Qt::PointingHandCursor);
        // Only what the settings file's code page can hold, so nothing typed is lost.
        e->setValidator(new CodePageValidator(e));
    }

    LEColCom = labelledEdit(GroupBox1, "LEColCom", QStringLiteral("Количество команд:"),
                            {16, 192, 33, 22}, 3);
    LEColCom->setFont(editFont);
    LEColCom->setCursor(Qt::PointingHandCursor);
    UpDownKolCom = new TUpDown(LEColCom, kTeams.Min, kTeams.Max, kTeams.Min, GroupBox1);
    UpDownKolCom->setObjectName(QStringLiteral("UpDownKolCom"));
    UpDownKolCom->setGeometry(49, 192, 16, 22);

    LEAmountQ = labelledEdit(GroupBox1, "LEAmountQ", QStringLiteral("Количество вопросов: "),
                             {16, 240, 25, 19}, 2);
    UpDown = new TUpDown(LEAmountQ, kQuestions.Min, kQuestions.Max, kQuestions.Min, GroupBox1);
    UpDown->setObjectName(QStringLiteral("UpDown"));
    UpDown->setGeometry(41, 240, 16, 19);
    UpDown->setCursor(Qt::PointingHandCursor);

    SpBColor =
        flatButton(GroupBox1, "SpBColor", QStringLiteral("Цвет приложения"), {200, 224, 193, 25});
    SpBColor->setIcon(QIcon(QStringLiteral(":/viewer/SpBColor.png")));
    SpBColor->setIconSize({24, 24});
    connect(SpBColor, &QPushButton::clicked, this, &TFrmTuning::SpBColorClick);

    GBxAppl = new QGroupBox(QStringLiteral("Настройки приложения: "), contents);
    GBxAppl->setObjectName(QStringLiteral("GBxAppl"));
    GBxAppl->setGeometry(8, 304, 417, 241);
    GBxAppl->setFont(DesignFont(11, true));
    GBxAppl->setCursor(Qt::PointingHandCursor);

    GBxSort = new QGroupBox(QStringLiteral("Сортировать: "), GBxAppl);
    GBxSort->setObjectName(QStringLiteral("GBxSort"));
    GBxSort->setGeometry(8, 24, 209, 89);
    RBQ = radio(GBxSort, "RBQ", QStringLiteral("По вопросам"), 8, 24);
    RBRat = radio(GBxSort, "RBRat", QStringLiteral("По рейтингу"), 8, 56);
    RBQ->setChecked(true);

    GBxNoFirst = new QGroupBox(QStringLiteral("Номер первого вопроса: "), GBxAppl);
    GBxNoFirst->setObjectName(QStringLiteral("GBxNoFirst"));
    GBxNoFirst->setGeometry(224, 24, 177, 89);
    CBxNumQ = new QComboBox(GBxNoFirst);
    CBxNumQ->setObjectName(QStringLiteral("CBxNumQ"));
    CBxNumQ->setGeometry(48, 32, 65, 21);
    CBxNumQ->setEditable(true);
    // The list stays as designed: Enter must not add the typed text to it.
    CBxNumQ->setInsertPolicy(QComboBox::NoInsert);
    CBxNumQ->setDuplicatesEnabled(true);
    CBxNumQ->lineEdit()->setMaxLength(3);
    CBxNumQ->addItems({"0", "1", "11", "12", "13", "15", "16", "30", "32", "33", "45", "46", "61"});
    CBxNumQ->setCurrentIndex(1);

    GBxInTable = new QGroupBox(QStringLiteral("В таблице отображать: "), GBxAppl);
    GBxInTable->setObjectName(QStringLiteral("GBxInTable"));
    GBxInTable->setGeometry(8, 128, 185, 97);
    RBInPosition = radio(GBxInTable, "RBInPosition", QStringLiteral("По месту"), 16, 24);
    RBInNomber = radio(GBxInTable, "RBInNomber", QStringLiteral("По номеру"), 16, 56);
    RBInPosition->setChecked(true);

    // In the free place beside GBxInTable.
    GBxPrizes = new QGroupBox(QStringLiteral("Призовые места: "), GBxAppl);
    GBxPrizes->setObjectName(QStringLiteral("GBxPrizes"));
    GBxPrizes->setGeometry(200, 128, 209, 97);
    auto* prizesLabel = new QLabel(QStringLiteral("Сколько мест:"), GBxPrizes);
    prizesLabel->setObjectName(QStringLiteral("SpEPrizesLabel"));
    prizesLabel->setTextFormat(Qt::PlainText);
    prizesLabel->setGeometry(8, 24, 110, 21);
    SpEPrizes = new QSpinBox(GBxPrizes);
    SpEPrizes->setObjectName(QStringLiteral("SpEPrizes"));
    SpEPrizes->setGeometry(128, 22, 65, 24);
    SpEPrizes->setRange(kPrizes.Min, kPrizes.Max);
    SpEPrizes->setValue(kPrizes.Default);
    SpEPrizes->setSpecialValueText(QStringLiteral("нет"));
    prizesLabel->setBuddy(SpEPrizes);
    auto* tieLabel = new QLabel(QStringLiteral("При равной сумме:"), GBxPrizes);
    tieLabel->setObjectName(QStringLiteral("CBxTieBreakLabel"));
    tieLabel->setTextFormat(Qt::PlainText);
    tieLabel->setGeometry(8, 50, 193, 17);
    CBxTieBreak = new QComboBox(GBxPrizes);
    CBxTieBreak->setObjectName(QStringLiteral("CBxTieBreak"));
    CBxTieBreak->setGeometry(8, 68, 193, 22);
    CBxTieBreak->addItem(QStringLiteral("вопросы и рейтинг"), QStringLiteral("keys"));
    CBxTieBreak->addItem(QStringLiteral("общее место"), QStringLiteral("none"));
    tieLabel->setBuddy(CBxTieBreak);

    // Beside the number of teams: the one free row wide enough for its caption.
    ChBPlacesByTotal =
        new QCheckBox(QStringLiteral("Места в таблице — по сумме всех туров"), GroupBox1);
    ChBPlacesByTotal->setObjectName(QStringLiteral("ChBPlacesByTotal"));
    ChBPlacesByTotal->setGeometry(80, 194, 321, 17);

    // Beside the buttons, which keep their place under the group boxes: the group boxes have no
    // room left.
    PnlWebPort = new QFrame(this);
    PnlWebPort->setObjectName(QStringLiteral("PnlWebPort"));
    PnlWebPort->setGeometry(208, PanelTop, 217, 65);
    PnlWebPort->setFrameShape(QFrame::NoFrame);
    LblWebPort = new QLabel(QStringLiteral("Порт итогов на телефоны:"), PnlWebPort);
    LblWebPort->setObjectName(QStringLiteral("LblWebPort"));
    LblWebPort->setGeometry(8, 8, 209, 17);
    LblWebPort->setTextFormat(Qt::PlainText);
    SpEWebPort = new QSpinBox(PnlWebPort);
    SpEWebPort->setObjectName(QStringLiteral("SpEWebPort"));
    SpEWebPort->setGeometry(8, 30, 89, 24);
    SpEWebPort->setRange(ViewerSettingKey(&ViewerSettings::WebPort).Min,
                         ViewerSettingKey(&ViewerSettings::WebPort).Max);
    SpEWebPort->setValue(ViewerSettingKey(&ViewerSettings::WebPort).Default);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, PanelTop, 193, 65);
    Panel1->setFrameShape(QFrame::NoFrame);
    SBSaveExit =
        flatButton(Panel1, "SBSaveExit", QStringLiteral("Сохранить и выйти"), {16, 8, 161, 25});
    connect(SBSaveExit, &QPushButton::clicked, this, &TFrmTuning::SBSaveExitClick);
    SpBVithoutSaving = flatButton(Panel1, "SpBVithoutSaving",
                                  QStringLiteral("Не сохранять изменения"), {16, 40, 161, 22});
    connect(SpBVithoutSaving, &QPushButton::clicked, this, &TFrmTuning::SpBVithoutSavingClick);

    ColorDlg = new QColorDialog(this);
    ColorDlg->setObjectName(QStringLiteral("ColorDlg"));
    ColorDlg->setOption(QColorDialog::DontUseNativeDialog);

    setTabOrder(LENameTour, LEDopInf);
    setTabOrder(LEDopInf, LELink);
    setTabOrder(LELink, LEColCom);
    setTabOrder(LEColCom, LEAmountQ);
    setTabOrder(LEAmountQ, SpBColor);
    setTabOrder(SpBColor, RBQ);
    setTabOrder(RBQ, CBxNumQ);
    setTabOrder(CBxNumQ, RBInPosition);
    setTabOrder(RBInPosition, SpEPrizes);
    setTabOrder(SpEPrizes, CBxTieBreak);
    setTabOrder(CBxTieBreak, ChBPlacesByTotal);
    setTabOrder(ChBPlacesByTotal, SpEWebPort);
    setTabOrder(SpEWebPort, SBSaveExit);
    setTabOrder(SBSaveExit, SpBVithoutSaving);
    PlaceControls();
}

void TFrmTuning::SetAlphaBlend(bool on) {
    alphaBlend_ = on;
    ApplyAlphaBlend(this, alphaBlend_, alphaBlendValue_);
}

void TFrmTuning::SetAlphaBlendValue(int value) {
    alphaBlendValue_ = std::clamp(value, 0, 255);
    ApplyAlphaBlend(this, alphaBlend_, alphaBlendValue_);
}

void TFrmTuning::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void TFrmTuning::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        SpBVithoutSaving->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmTuning::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt makes the window it was created under its owner (X11: transient for it), and on
    // Windows an owned window has no taskbar button; with the main window hidden the program
    // would have none. Set before each showing, which is when the platform takes it.
    if (QWindow* handle = windowHandle())
        handle->setTransientParent(nullptr);
    // On the screen of the window it stands in for.
    const QWidget* opener = parentWidget();
    screen_ = opener ? opener->screen() : screen();
    FitToScreen();
    // The frame's size is known once the platform has shown the window.
    QMetaObject::invokeMethod(this, &TFrmTuning::FitToNewFrame, Qt::QueuedConnection);
}

void TFrmTuning::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitToNewFrame();
}

void TFrmTuning::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceControls();
    FitToNewFrame();
}

QRect TFrmTuning::FitWithin(const QRect& frame, const QRect& available) {
    QRect out = frame;
    out.setWidth(std::min(out.width(), available.width()));
    out.setHeight(std::min(out.height(), available.height()));
    if (out.right() > available.right())
        out.moveRight(available.right());
    if (out.bottom() > available.bottom())
        out.moveBottom(available.bottom());
    if (out.left() < available.left())
        out.moveLeft(available.left());
    if (out.top() < available.top())
        out.moveTop(available.top());
    return out;
}

QMargins TFrmTuning::FrameMargins() const {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void TFrmTuning::FitToScreen() {
    if (fitting_ || !screen_)
        return;
    const QRect available = screen_->availableGeometry();
    const QMargins margins = FrameMargins();
    QRect frame =
        fittedTo_ == screen_ ? frameGeometry() : DesignedFrame.translated(available.topLeft());
    frame = FitWithin(frame, available);
    // Where the group boxes must scroll, the window is made wider by the scroll bar, so that
    // they scroll only up and down.
    if (ControlsHeight(frame.height() - margins.top() - margins.bottom()) < ContentsSize.height()) {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                             ScrollBox1->verticalScrollBar());
        frame.setWidth(
            std::max(frame.width(), ContentsSize.width() + bar + margins.left() + margins.right()));
        frame = FitWithin(frame, available);
    }
    fitting_ = true;
    resize(frame.size().shrunkBy(margins));
    move(frame.topLeft()); // a window's position is its frame's
    fitting_ = false;
    fittedTo_ = screen_;
    margins_ = margins;
}

void TFrmTuning::FitToNewFrame() {
    if (fitting_ || !isVisible() || fittedTo_ != screen_)
        return;
    const QMargins margins = FrameMargins();
    // A window being framed anew has no frame for a moment: that frame is not known, not gone.
    if (margins == margins_ || (margins.isNull() && !margins_.isNull()))
        return;
    FitToScreen();
}

int TFrmTuning::ControlsHeight(int clientHeight) const {
    // As designed where the window has the room; else Panel1 keeps a few pixels below it and
    // the group boxes scroll above it.
    constexpr int below = 4;
    return std::clamp(clientHeight - Panel1->height() - below, 0, PanelTop);
}

void TFrmTuning::PlaceControls() {
    const int top = ControlsHeight(height());
    ScrollBox1->setGeometry(0, 0, width(), top);
    Panel1->move(Panel1->x(), top);
    PnlWebPort->move(PnlWebPort->x(), top);
}

void TFrmTuning::FormCreate() {
    Application::Run([this] {
        const ViewerSettings inForce = ValuesInForce();
        chosenColor_ = inForce.FormColor;
        // The box shows the number in use, so a save keeps it unless the operator changes it.
        const QString first = QString::number(inForce.NumFirstQ);
        CBxNumQ->addItem(first);
        CBxNumQ->lineEdit()->setMaxLength(std::max(3, static_cast<int>(first.size())));
        ShowValues(inForce);
    });
}

void TFrmTuning::ShowValuesInForce() {
    if (owner_)
        ShowValues(owner_->SettingsInForce());
}

ViewerSettings TFrmTuning::ValuesInForce() const {
    return owner_ ? owner_->SettingsInForce() : ViewerSettings();
}

void TFrmTuning::ShowValues(const ViewerSettings& inForce) {
    // Counts from a file or a hand-edited settings file show clamped to the arrows' ranges.
    UpDownKolCom->SetPosition(inForce.ComAmount);
    UpDown->SetPosition(inForce.AmountQ);
    shownTeams_ = UpDownKolCom->Position();
    shownQuestions_ = UpDown->Position();
    LENameTour->setText(inForce.NameTournament);
    LEDopInf->setText(inForce.Complementary);
    LELink->setText(inForce.Link);
    const QString first = QString::number(inForce.NumFirstQ);
    const int listed = CBxNumQ->findText(first);
    if (listed >= 0)
        CBxNumQ->setCurrentIndex(listed);
    else
        CBxNumQ->setEditText(first);
    ColorDlg->setCurrentColor(ColorFromValue(chosenColor_));
    (inForce.SortedOnPoints ? RBQ : RBRat)->setChecked(true);
    (inForce.VisualSorted ? RBInPosition : RBInNomber)->setChecked(true);
    ChBPlacesByTotal->setChecked(inForce.PlacesByTotal);
    SpEPrizes->setValue(inForce.PrizePlaces);
    CBxTieBreak->setCurrentIndex(inForce.TieBreakByKeys() ? 0 : 1);
    SpEWebPort->setValue(inForce.WebPort);
}

void TFrmTuning::SpBColorClick() {
    Application::Run([this] {
        ColorDlg->setCurrentColor(ColorFromValue(chosenColor_));
        if (ColorDlg->exec() == QDialog::Accepted)
            chosenColor_ = ValueFromColor(ColorDlg->selectedColor());
        else
            ColorDlg->setCurrentColor(ColorFromValue(chosenColor_));
    });
}

void TFrmTuning::SBSaveExitClick() {
    Application::Run([this] {
        // The colour is the dialog's colour as a signed value, so negative values are refused.
        const qint64 fontColor = ValueFromColor(palette().color(QPalette::WindowText));
        if (qint64(chosenColor_) <= fontColor + 1000) {
            Application::ShowMessage(
                QStringLiteral("Выбранный Вами цвет формы совпадает, или приближается до "
                               "смешения с цветом текста"),
                QStringLiteral("Невозможно назначить цвет"));
            return;
        }
        qint32 firstQuestion = 0;
        if (!parseWholeNumber(CBxNumQ->currentText(), firstQuestion)) {
            Application::ShowMessage(
                QStringLiteral("Номер первого вопроса должен быть целым числом, например 1 или 45"),
                QStringLiteral("Невозможно сохранить настройки"));
            CBxNumQ->setFocus();
            return;
        }

        ViewerSettings chosen = ValuesInForce();
        // Counts the operator left alone stay as the table has them, also where they lie
        // outside the arrows' ranges (a file read since), so that only a real change of a count
        // lays the table out afresh.
        if (UpDownKolCom->Position() != shownTeams_)
            chosen.ComAmount = static_cast<quint8>(UpDownKolCom->Position());
        if (UpDown->Position() != shownQuestions_)
            chosen.AmountQ = static_cast<quint8>(UpDown->Position());
        chosen.NameTournament = LENameTour->text();
        chosen.Complementary = LEDopInf->text();
        chosen.Link = LELink->text();
        chosen.SortedOnPoints = RBQ->isChecked();
        chosen.VisualSorted = RBInPosition->isChecked();
        chosen.PlacesByTotal = ChBPlacesByTotal->isChecked();
        chosen.PrizePlaces = SpEPrizes->value();
        // A value the file held that this window does not offer stays as it was.
        if (CBxTieBreak->currentIndex() != (ValuesInForce().TieBreakByKeys() ? 0 : 1))
            chosen.TieBreak = CBxTieBreak->currentData().toString();
        chosen.WebPort = SpEWebPort->value();
        chosen.NumFirstQ = firstQuestion;
        chosen.FormColor = chosenColor_;
        if (owner_) {
            if (!owner_->TakeSettings(chosen))
                return;
        } else {
            chosen.Write();
        }
        const QColor color = ColorFromValue(chosen.FormColor);
        QPalette own = palette();
        own.setColor(QPalette::Window, color);
        own.setColor(QPalette::Base, color);
        setPalette(own);
        ReturnToMainWindow();
    });
}

void TFrmTuning::SpBVithoutSavingClick() {
    Application::Run([this] { ReturnToMainWindow(); });
}

void TFrmTuning::ReturnToMainWindow() {
    // The window it was opened from is shown before this one goes, so one is always up.
    if (QWidget* opener = parentWidget())
        opener->show();
    hide();
    if (owner_)
        owner_->SettingsWindowLeft();
}
