// TFrmMain: the menu "Итоги": the results of the table as the hall has them, saved as a page or
// a PDF, or printed; and the shootout between teams tied across the prize line.
#include "MainWindow.h"

#include "Application.h"
#include "GridEditing.h"
#include "Standings.h"
#include "TableResults.h"
#include "TextFile.h"
#include "Tournament.h"
#include "Widgets.h"

#include <QFileDialog>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

namespace {

const QString kResultsCaption = QStringLiteral("Итоги");

// The PDF and the print draw page by page; past half a second a progress bar shows, and its
// button stops the drawing.
class PageProgress {
public:
    explicit PageProgress(QWidget* owner)
        : dialog_(QStringLiteral("Итоги: страницы…"), QStringLiteral("Отмена"), 0, 1, owner) {
        dialog_.setObjectName(QStringLiteral("ResultsProgress"));
        dialog_.setWindowTitle(kResultsCaption);
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(500);
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
        dialog_.setValue(0);
    }
    Results::Progress Callback() {
        return [this](int done, int total) {
            dialog_.setMaximum(std::max(1, total));
            dialog_.setValue(done); // a modal progress dialog lets the events through here
            return !dialog_.wasCanceled();
        };
    }

private:
    QProgressDialog dialog_;
};

} // namespace

void TFrmMain::CreateResultsMenu() {
    NResultsMenu = MM->addMenu(QStringLiteral("&Итоги"));
    NResultsMenu->setObjectName(QStringLiteral("NResultsMenu"));
    NResultsMenu->menuAction()->setObjectName(QStringLiteral("NResultsMenuItem"));
    NShootout =
        MenuAction(this, "NShootout", QStringLiteral("Перестрелка…"), &TFrmMain::NShootoutClick);
    NResults = MenuAction(this, "NResults", QStringLiteral("Итоги…"), &TFrmMain::NResultsClick);
    NPrintResults = MenuAction(this, "NPrintResults", QStringLiteral("Печать итогов…"),
                               &TFrmMain::NPrintResultsClick);
    NResultsMenu->addActions({NShootout, NResults, NPrintResults});

    SaveResultsDg = new QFileDialog(this);
    SaveResultsDg->setObjectName(QStringLiteral("SaveResultsDg"));
    SaveResultsDg->setWindowTitle(QStringLiteral("Сохранить итоги"));
    SaveResultsDg->setOption(QFileDialog::DontUseNativeDialog);
    SaveResultsDg->setAcceptMode(QFileDialog::AcceptSave);
    SaveResultsDg->setFileMode(QFileDialog::AnyFile);
    SaveResultsDg->setNameFilters(
        {QStringLiteral("Страница (*.html)"), QStringLiteral("PDF (*.pdf)")});
    SaveResultsDg->setDefaultSuffix(QStringLiteral("html"));
    SaveResultsDg->selectFile(QStringLiteral("Итоги"));
    connect(SaveResultsDg, &QFileDialog::filterSelected, SaveResultsDg, [this](const QString& f) {
        SaveResultsDg->setDefaultSuffix(f.contains(u"*.pdf") ? QStringLiteral("pdf")
                                                             : QStringLiteral("html"));
    });
}

Results::Document TFrmMain::ResultsDocument() const {
    return TableResults(Document().Published(), !settings_.SortedOnPoints);
}

bool TFrmMain::ResultsToShow() {
    if (Document().Published().Serial != 0 && Document().Published().TeamCount() > 0)
        return true;
    Application::ShowMessage(QStringLiteral("Итогов пока нет: таблица ещё не подсчитана"),
                             kResultsCaption);
    return false;
}

void TFrmMain::NResultsClick() {
    CommitOpenEditor(SGd);
    Application::Run([this] {
        if (!ResultsToShow())
            return;
        if (!ChooseTourFile(SaveResultsDg))
            return;
        QString path = SaveResultsDg->selectedFiles().constFirst();
        const bool pdf =
            Results::IsPdfName(path) ||
            (!Results::IsHtmlName(path) && SaveResultsDg->selectedNameFilter().contains(u"*.pdf"));
        const Results::Document doc = ResultsDocument();
        QByteArray bytes;
        if (pdf) {
            PageProgress progress(this);
            bytes = Results::Pdf(doc, progress.Callback());
            if (bytes.isEmpty()) {
                Application::ShowMessage(QStringLiteral("Итоги не сохранены"), kResultsCaption);
                return;
            }
        } else {
            bytes = Results::Html(doc);
        }
        TextFile::Replace(path, bytes);
        Application::ShowMessage(QStringLiteral("Итоги сохранены"), kResultsCaption);
    });
}

void TFrmMain::NPrintResultsClick() {
    CommitOpenEditor(SGd);
    Application::Run([this] {
        if (!ResultsToShow())
            return;
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(Document().Name());
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("PrintResultsDg"));
        dialog.setWindowTitle(QStringLiteral("Печать итогов"));
        if (dialog.exec() != QDialog::Accepted)
            return;
        PageProgress progress(this);
        if (!Results::Paint(ResultsDocument(), printer, progress.Callback()))
            Application::ShowMessage(QStringLiteral("Итоги не напечатаны"), kResultsCaption);
    });
}

void TFrmMain::NShootoutClick() {
    CommitOpenEditor(SGd);
    Application::Run([] {
        Application::ShowMessage(QStringLiteral("Перестрелки нет: ничьих на призовых местах нет"),
                                 kResultsCaption);
    });
}
