// The About window and the start-up fade of the main and settings windows.
#include "AboutWindow.h"

#include "Application.h"
#include "Version.h"
#include "Widgets.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

// Builds the About window in code and uses it as the start-up splash. The constructor lays out the
// controls, then FormCreate resets the shared FadeLevel and starts Tm, whose ticks come only once
// the event loop runs. Each tick raises the level and passes it to the owner and its fading child
// windows; the last one hides the splash. The window is hidden, not destroyed, so the About
// command can show the same object again.
quint8 FadeLevel = 0;
TAboutBox* AboutBox = nullptr;

namespace {

QLabel* panelLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int pixels,
                   bool red = false) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setFont(DesignFont(pixels, true));
    if (red) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(p);
    }
    l->move(x, y);
    // No layout manages these labels, so each takes its size from its text here.
    l->adjustSize();
    return l;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе:"));
    setFont(DesignFont(11, false));
    setAutoFillBackground(true);
    resize(421, 295);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 393, 209);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);

    ProgramIcon = new TImage(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 72, 145, 89);
    ProgramIcon->setPixmap(QPixmap(QStringLiteral(":/viewer/ProgramIcon.jpg")));
    ProgramIcon->setCursor(Qt::ArrowCursor);

    ProductName = panelLabel(Panel1, "ProductName", QStringLiteral("Tablivo"), 48, 8, 32, true);
    Ver = panelLabel(Panel1, "Ver", QString(), 48, 48, 13);
    Copyright =
        panelLabel(Panel1, "Copyright", QStringLiteral("© Студия «Светлячок»"), 192, 72, 13);
    Comments =
        panelLabel(Panel1, "Comments", QStringLiteral("Почта: info@svtl.example"), 248, 96, 13);
    Comments->setWordWrap(true);
    // The width is fixed before the second adjustSize, so that the height is worked out for the
    // wrapped text: 393 - 248 - 8 leaves 137 pixels.
    Comments->setFixedWidth(Panel1->width() - 248 - 8);
    Comments->adjustSize();
    HyperLink = panelLabel(Panel1, "HyperLink", QStringLiteral("www.svtl.example"), 240, 128, 13);
    PONT = panelLabel(Panel1, "PONT", QStringLiteral("Честный счёт — спокойная игра!"), 8, 176, 16,
                      true);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(167, 228, 75, 25);
    OKButton->setFont(DesignFont(11, true));
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

    Tm = new QTimer(this);
    Tm->setObjectName(QStringLiteral("Tm"));
    Tm->setInterval(50);
    connect(Tm, &QTimer::timeout, this, &TAboutBox::TmTimer);

    // With no screen the window stays where the platform puts it. On a free area of 1920 by 1080
    // at the origin, the centres (959, 539) and (210, 147) give a corner at (749, 392).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
    show();
}

void TAboutBox::FormCreate() {
    Application::Run([this] {
        FadeLevel = 0;
        Ver->setText(QStringLiteral("Ver. ") + QLatin1StringView(Version::TablivoShown));
        // The label was sized while its text was empty, so it must be sized again.
        Ver->adjustSize();
        Tm->setInterval(100);
        Tm->start();
    });
}

namespace {

// What the splash fades in: the window it belongs to and that window's own windows, those of
// them that fade (they have the AlphaBlend properties).
QList<QWidget*> fadedWindows(const QWidget* splash) {
    QList<QWidget*> out;
    QWidget* owner = splash->parentWidget();
    if (!owner)
        return out;
    // Looks for a declared property; one set only dynamically is not in the meta-object.
    const auto fades = [](const QWidget* w) {
        return w->metaObject()->indexOfProperty("AlphaBlendValue") >= 0;
    };
    if (fades(owner))
        out.append(owner);
    // Looked up anew on each call, which picks up the settings window although it is created after
    // the splash.
    for (QWidget* w : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != splash && w->isWindow() && fades(w))
            out.append(w);
    return out;
}

} // namespace

void TAboutBox::TmTimer() {
    Application::Run([this] {
        // From 0 the level goes 20, 40 and so on to 220, then 240 on the twelfth tick; the
        // thirteenth ends the fade, about 1.3 seconds after the start. A level under 230 plus 20
        // is at most 249, so the quint8 can't wrap.
        if (FadeLevel < 230) {
            FadeLevel = static_cast<quint8>(FadeLevel + 20);
            for (QWidget* w : fadedWindows(this))
                w->setProperty("AlphaBlendValue", int(FadeLevel));
            return;
        }
        Tm->stop();
        hide();
        for (QWidget* w : fadedWindows(this))
            w->setProperty("AlphaBlend", false);
    });
}

void TAboutBox::OKButtonClick() {
    Application::Run([this] { hide(); });
}

// A plain window has no default button of its own: Enter presses OK, as a dialog's would.
void TAboutBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        // Goes through the button, so that keys and mouse share one handler; Escape counts as OK
        // too.
        OKButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
