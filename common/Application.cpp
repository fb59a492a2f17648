// Message boxes and the program-wide error box.
#include "Application.h"

#include "Exception.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QTranslator>

namespace Application {

void ShowMessage(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void SetDesktopIdentity(const QString& desktopId, const QString& iconPath) {
    QGuiApplication::setDesktopFileName(desktopId);
    // X11 takes a window's icons in one request, which a full-size picture can outgrow: the
    // server then gets none. A window manager shows no more than these sizes.
    const QImage picture(iconPath);
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(
            picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    QApplication::setWindowIcon(icon);
}

void ShowError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message + u'.',
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void ShowCurrentError() {
    try {
        throw;
    } catch (const Exception& e) {
        ShowError(e.message());
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("Unknown error"));
    }
}

void Start(QApplication& app, const QString& title) {
    QCoreApplication::setApplicationName(title);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ru"), dir))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace Application
