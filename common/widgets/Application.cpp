// Message boxes and the program-wide error box.
#include "Application.h"

#include "Exception.h"
#include "TextFile.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include <new>

namespace Application {

namespace {

// Messages carry texts and names from files: no label of the box may take them for markup (an
// <img> there would be loaded as a picture).
void execPlain(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    // Covers the labels the box has at this moment, so it has to run after the texts are set and
    // before the box is shown.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void ShowMessage(const QString& text, const QString& caption) {
    // The active window becomes the parent; with none active the box stands on its own.
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    execPlain(box);
}

void SetDesktopIdentity(const QString& desktopId) {
    QGuiApplication::setDesktopFileName(desktopId);
    QIcon icon;
    // Collects the pictures named after the id from every size folder, so the icon can offer each
    // size.
    QDirIterator sizes(QStringLiteral(":/icons"), {desktopId + QStringLiteral(".png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (sizes.hasNext())
        icon.addFile(sizes.next());
    QApplication::setWindowIcon(icon);
}

void ShowError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message + u'.',
                    QMessageBox::Ok, QApplication::activeWindow());
    execPlain(box);
}

// Rethrows the current exception to sort it by type, so it may be called only while one is being
// handled; otherwise the bare throw ends the program. bad_alloc derives from std::exception and
// must be caught before it.
void ShowCurrentError() {
    try {
        throw;
    } catch (const Exception& e) {
        ShowError(e.message());
    } catch (const std::bad_alloc&) {
        ShowError(QStringLiteral("Недостаточно памяти"));
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("Unknown error"));
    }
}

void Start(QApplication& app, const QString& title) {
    // A write past the file-size limit is reported as a full disk, not the end of the program.
    TextFile::KeepRunningAtSizeLimit();
    // ShowError uses this name as its caption.
    QCoreApplication::setApplicationName(title);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The application owns the translator, which must outlive its installation; one that failed to
    // load is deleted at once.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"), dir))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

bool Ask(const QString& text, const QString& caption, bool yesByDefault) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(yesByDefault ? QMessageBox::Yes : QMessageBox::No);
    // Escape or closing the box counts as No, so the result is false.
    box.setEscapeButton(QMessageBox::No);
    execPlain(box);
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

Choice AskYesNoCancel(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    execPlain(box);
    if (box.clickedButton() == box.button(QMessageBox::Yes))
        return Choice::Yes;
    if (box.clickedButton() == box.button(QMessageBox::No))
        return Choice::No;
    // Whatever is neither Yes nor No ends here, so leaving the box without an answer cancels.
    return Choice::Cancel;
}

} // namespace Application
