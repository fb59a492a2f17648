// The main window: its controls, dialogs and menu, and the convert command.
#include "MainWindow.h"

#include "AboutWindow.h"
#include "Application.h"
#include "ConverterSettings.h"
#include "RatingWindow.h"
#include "SettingsWindow.h"
#include "TourFormat.h"
#include "TourToText.h"
#include "Widgets.h"
#include "WindowPlace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolButton>

// Lets the operator name a tournament file and an output file, then converts one into the other.
// The two path boxes hold the state: the dialogs write into them through ChooseFile, and the
// convert command reads them back through TypedPath and OutputPath. ChooseFile also keeps the last
// folder, which both dialogs share. The click handlers do their work inside Application::Run, and
// the settings and About commands hide this window after showing the other.
TFrmMain* FrmMain = nullptr;

namespace {

const QColor SkyBlue(166, 202, 240);

QToolButton* speedButton(QWidget* parent, const char* name, const QString& caption,
                         const QRect& geometry) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setGeometry(geometry);
    b->setAutoRaise(true);
    return b;
}

QLineEdit* fileBox(QWidget* parent, const char* name, const QRect& geometry) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(geometry);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, SkyBlue);
    e->setPalette(p);
    return e;
}

QFileDialog* fileDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode,
                        const QString& filter) {
    auto* d = new QFileDialog(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(mode);
    // A missing file is accepted; the output's extension is the window's business.
    d->setFileMode(QFileDialog::AnyFile);
    // The dialog would ask about the name as typed, while WithTextExtension may later turn `a`
    // into `a.txt`.
    d->setOption(QFileDialog::DontConfirmOverwrite);
    d->setNameFilter(filter);
    return d;
}

} // namespace

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent, MainWindowFlags(false)) {
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Plivex"));
    PlaceWindowFrame(this, DesignedFrame);
    setFont(DesignFont(13, true));
    SetPaletteColor(this, QPalette::Window, SkyBlue);
    setAutoFillBackground(true);
    CreateControls();
    CreateMenu();
}

void TFrmMain::CreateControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    LBLFILE = new QLabel(QStringLiteral("Файл: "), client);
    LBLFILE->setObjectName(QStringLiteral("LBLFILE"));
    LBLFILE->setTextFormat(Qt::PlainText);
    LBLFILE->move(8, 8);
    EdtTourFile = fileBox(client, "EdtTourFile", {8, 24, 185, 22});
    SpBTourFile = speedButton(client, "SpBTourFile", QStringLiteral("Выбрать"), {192, 24, 73, 25});
    connect(SpBTourFile, &QToolButton::clicked, this, &TFrmMain::SpBTourFileClick);

    LbLOut = new QLabel(QStringLiteral("Выходной файл: "), client);
    LbLOut->setObjectName(QStringLiteral("LbLOut"));
    LbLOut->setTextFormat(Qt::PlainText);
    LbLOut->move(8, 56);
    EdtOutFile = fileBox(client, "EdtOutFile", {8, 72, 185, 22});
    SpBOut = speedButton(client, "SpBOut", QStringLiteral("Задать"), {192, 72, 73, 22});
    connect(SpBOut, &QToolButton::clicked, this, &TFrmMain::SpBOutClick);

    // This button's lower edge, 104 + 22 = 126, and the right edge of SpBTourFile, 192 + 73 = 265,
    // give the minimum client size below. A control placed beyond either edge must be counted
    // there too.
    SpBConvert =
        speedButton(client, "SpBConvert", QStringLiteral("Конвертировать"), {8, 104, 145, 22});
    connect(SpBConvert, &QToolButton::clicked, this, &TFrmMain::SpBConvertClick);

    // A thicker frame than designed makes the window larger rather than cut the controls off.
    client->setMinimumSize(SpBTourFile->geometry().right() + 1,
                           SpBConvert->geometry().bottom() + 1);

    // Each call puts its second widget right after its first, so the calls must stay in chain
    // order. They bring both boxes ahead of the buttons, unlike the order of creation.
    QWidget::setTabOrder(EdtTourFile, EdtOutFile);
    QWidget::setTabOrder(EdtOutFile, SpBTourFile);
    QWidget::setTabOrder(SpBTourFile, SpBOut);
    QWidget::setTabOrder(SpBOut, SpBConvert);
    EdtTourFile->setFocus();

    // Both dialogs are made once and reused, so ChooseFile sets the folder and name before each
    // showing.
    OpenDg = fileDialog(this, "OpenDg", QFileDialog::AcceptOpen,
                        QStringLiteral("Tour File (.tour) (*.tour)"));
    SaveDg = fileDialog(this, "SaveDg", QFileDialog::AcceptSave,
                        QStringLiteral("Text File (.txt) (*.txt)"));
}

void TFrmMain::CreateMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    NFile = MainMenu1->addMenu(QStringLiteral("Файл"));
    NFile->setObjectName(QStringLiteral("NFile"));
    // A menu and the action that stands for it in the bar are separate objects, hence the second
    // name.
    NFile->menuAction()->setObjectName(QStringLiteral("NFileItem"));
    NRating = MenuAction(this, "NRating", QStringLiteral("Вопросная таблица для рейтинга…"),
                         &TFrmMain::NRatingClick);
    NFile->addAction(NRating);
    NFile->addSeparator();
    NExit = MenuAction(this, "NExit", QStringLiteral("Закрыть"), &TFrmMain::NExitClick);
    NFile->addAction(NExit);
    NTuning = MenuAction(this, "NTuning", QStringLiteral("Настройки"), &TFrmMain::NTuningClick);
    // Added to the bar itself rather than to a menu, so one click runs it.
    MainMenu1->addAction(NTuning);
    NAbutPro =
        MenuAction(this, "NAbutPro", QStringLiteral("О программе"), &TFrmMain::NAbutProClick);
    MainMenu1->addAction(NAbutPro);
}

// Trimming makes a box holding only spaces count as empty, which SpBConvertClick relies on.
QString TFrmMain::TypedPath(const QLineEdit* box) {
    // The box shows the system's separators; the files are opened by Qt's form of the name.
    return QDir::fromNativeSeparators(box->text().trimmed());
}

QString TFrmMain::OutputPath() const {
    return WithTextExtension(TypedPath(EdtOutFile));
}

QString TFrmMain::WithTextExtension(const QString& path) {
    // A file that exists under exactly that name (a device, an earlier output) is meant as named.
    const QFileInfo info(path);
    // Only the last part of the path is searched for a dot: `result` and `v1.2/result` gain
    // `.txt`, while `result.csv` stays. An empty path stays empty, so it never becomes a file
    // named just `.txt`.
    if (path.isEmpty() || info.fileName().contains(u'.') || info.exists())
        return path;
    return path + QStringLiteral(".txt");
}

void TFrmMain::ChooseFile(QFileDialog* dialog, QLineEdit* box) {
    // The dialog opens where the path in its box points, else in the folder last used.
    const QString typed = TypedPath(box);
    const QFileInfo info(typed);
    // A bare name such as `a.tour` resolves against the current directory, so the dialog opens
    // there. If the typed folder does not exist, the last folder is used, and with neither the
    // dialog stays where it was.
    if (!typed.isEmpty() && info.absoluteDir().exists()) {
        dialog->setDirectory(info.absolutePath());
        dialog->selectFile(info.fileName());
    } else if (!lastFolder_.isEmpty()) {
        dialog->setDirectory(lastFolder_);
    }
    if (dialog->exec() != QDialog::Accepted) {
        // The dialog proposes the name in the box again, not what was typed before the cancel.
        if (!typed.isEmpty())
            dialog->selectFile(typed);
        return;
    }
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty())
        return;
    // Only the output gets the extension; the input must name the file exactly as it was picked.
    const QString chosen = box == EdtOutFile ? WithTextExtension(files.first()) : files.first();
    // TypedPath undoes this change of separators when the box is read.
    box->setText(QDir::toNativeSeparators(chosen));
    // Reached only after a choice was accepted, so a cancelled dialog leaves the shared folder as
    // it was.
    lastFolder_ = QFileInfo(files.first()).absolutePath();
}

void TFrmMain::SpBTourFileClick() {
    Application::Run([this] { ChooseFile(OpenDg, EdtTourFile); });
}

void TFrmMain::SpBOutClick() {
    Application::Run([this] { ChooseFile(SaveDg, EdtOutFile); });
}

// The separator is read from the settings at each call, so a change there applies to the next
// conversion. Returns false when the operator declines an incomplete file, in which case nothing
// is written.
bool TFrmMain::ConvertTourToText(const QString& tour, const QString& out) {
    // A file cut off early converts only after the operator agrees, as the viewer reads it.
    return ConvertTourFile(tour, out, ConverterSettings::Current().Separator(),
                           [](const std::vector<QString>& names, int teams) {
                               return Application::Ask(
                                   TourFormat::IncompleteFileText(
                                       names, teams, QStringLiteral("Конвертировать всё равно?")),
                                   QStringLiteral("Неполный файл"));
                           });
}

void TFrmMain::SpBConvertClick() {
    Application::Run([this] {
        const QString caption = QStringLiteral("Ошибочка вышла");
        // Tests the typed text before any extension is added, so both names are known to be
        // non-empty below.
        if (TypedPath(EdtTourFile).isEmpty() || TypedPath(EdtOutFile).isEmpty()) {
            Application::ShowMessage(QStringLiteral("Не заданы входной либо выходной файлы"),
                                     caption);
            return;
        }
        try {
            // False means that the operator has just declined, so neither message follows.
            // ESameFile is caught here to be shown under this caption; other exceptions, such as
            // EFileRefused, pass on to Application::Run.
            if (!ConvertTourToText(TypedPath(EdtTourFile), OutputPath()))
                return;
        } catch (const ESameFile& e) {
            Application::ShowMessage(e.message(), caption);
            return;
        }
        Application::ShowMessage(QStringLiteral("Фал успешно конвертирован"),
                                 QStringLiteral("Хорошая новость!"));
    });
}

void TFrmMain::NRatingClick() {
    Application::Run([this] {
        // Created on the first click with this window as its parent, which therefore deletes it.
        // Later clicks reuse it as long as the pointer is set.
        if (!FrmRating)
            FrmRating = new TFrmRating(this);
        FrmRating->show();
        // show() does nothing for a window already visible, so raising and activating bring it
        // forward from behind others.
        FrmRating->raise();
        FrmRating->activateWindow();
    });
}

void TFrmMain::NExitClick() {
    // Ends the event loop in main, which then deletes this window and its children.
    Application::Run([] { QCoreApplication::quit(); });
}

void TFrmMain::NTuningClick() {
    Application::Run([this] {
        // main creates FrmTun before the event loop starts, so it exists by the time a click can
        // arrive. It is shown before this window hides.
        FrmTun->show();
        hide();
    });
}

void TFrmMain::NAbutProClick() {
    Application::Run([this] {
        // AboutBox likewise exists before any click; its OK button, Escape or closing it shows
        // this window again.
        AboutBox->show();
        hide();
    });
}
