// The About window.
#include "AboutWindow.h"

#include "Application.h"
#include "MainWindow.h"
#include "Version.h"
#include "Widgets.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// Shows the program's name, picture and version in a fixed-size dialog. The constructor builds the
// controls and ends with FormCreate, which fills in the version label. OK and reject take the same
// path, which hides this window and shows the main one, so the object lives on and can be shown
// again. Each showing centres it anew.
TAboutBox* AboutBox = nullptr;

// The picture lives in a static library, whose resources must be registered by hand.
static void initConverterResources() {
    // Kept outside any namespace, because the macro declares a function that has to be found in
    // the global one.
    Q_INIT_RESOURCE(converter);
}

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->move(x, y);
    l->adjustSize(); // designed labels size themselves to their text
    return l;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // Must come before the pixmap is loaded from `:/converter/`, which would otherwise be empty.
    initConverterResources();
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(298, 213);
    setFont(DesignFont(11, true));
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    setPalette(p);
    setAutoFillBackground(true);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 281, 161);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    ProgramIcon = new TImage(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 113, 73);
    ProgramIcon->unsetCursor();
    ProgramIcon->setPixmap(QPixmap(QStringLiteral(":/converter/ProgramIcon.jpg")));

    ProductName = label(Panel1, "ProductName", QStringLiteral("Plivex"), 136, 16);
    ProductName->setFont(DesignFont(19, true));
    // label() measured the text in the inherited font; the larger font needs a second measure.
    ProductName->adjustSize();
    Vers = label(Panel1, "Vers", QString(), 128, 64);
    // The label is still empty, so its own size would leave no room for the version set later.
    Vers->setMinimumWidth(120);
    Comments =
        label(Panel1, "Comments", QStringLiteral("Утилита конвертации из формата TOUR"), 16, 104);
    Comments2 = label(Panel1, "Comments2", QStringLiteral("в формат TXT"), 16, 120);
    Comments2->setWordWrap(true);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 180, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

    FormCreate();
}

void TAboutBox::FormCreate() {
    Application::Run([this] {
        Vers->setText(QStringLiteral("Ver. ") + QLatin1StringView(Version::PlivexShown));
    });
}

void TAboutBox::OKButtonClick() {
    Application::Run([this] {
        hide();
        if (FrmMain)
            FrmMain->show();
    });
}

void TAboutBox::reject() {
    // QDialog::reject is not called, so the dialog is only hidden and does not emit finished or
    // rejected.
    OKButtonClick();
}

void TAboutBox::showEvent(QShowEvent* event) {
    // On a free area of 1920 by 1040 at the origin, the centre (959, 519) less (148, 106) puts the
    // corner at (811, 413).
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
