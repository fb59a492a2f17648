// The question-table window: its controls and dialogs, the match view and the write command.
#include "UnitRating.h"

#include "Application.h"
#include "TourToText.h"
#include "Widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Keeps a list of tour files and an optional template, matches the teams of the one with the rows
// of the other, and writes the resulting question table to a chosen file. Button handlers change
// the list, the template or the choices made by hand, then call Refresh, which plans anew from the
// data already read and has ShowMatch rebuild the table of teams. A row picked in that table goes
// into choices_ and comes back through the same Refresh. The write command needs at least one tour
// and an output path; it reads the inputs from disk again, plans and applies the choices to that
// fresh data, and replaces the displayed plan once the writing has succeeded.
TFrmRating* FrmRating = nullptr;

namespace {

const QString kCaption = QStringLiteral("Вопросная таблица");
const QString kError = QStringLiteral("Ошибочка вышла");
// Long lists in the box after writing are cut here; the rest is counted.
constexpr int kListed = 15;

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The box is read-only, so the path on show changes through the handlers, which set it together
// with the path member they work from.
QLineEdit* fileBox(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setMinimumWidth(320);
    return e;
}

// The window owns the dialog and uses the same one at every opening. The object names let it be
// found among the window's children.
QFileDialog* fileDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode,
                        QFileDialog::FileMode fileMode, const QStringList& filters) {
    auto* d = new QFileDialog(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(mode);
    d->setFileMode(fileMode);
    d->setNameFilters(filters);
    return d;
}

// Makes the key under which a hand-made choice is stored and looked up. Outer spaces and letter
// case do not count: " Комета " and "КОМЕТА" give the same key, so teams whose names differ in
// nothing else share one choice. Storing and looking up must both go through here.
QString choiceKey(const QString& teamName) {
    return teamName.trimmed().toCaseFolded();
}

// Empty fields are left out together with their separator: ID "12", name "Комета" and no city give
// "12 · Комета".
QString rowText(const RatingRow& row) {
    QStringList parts;
    for (const QString& s : {row.Id, row.Name, row.City})
        if (!s.isEmpty())
            parts << s;
    return parts.join(QStringLiteral(" · "));
}

// Adds nothing for an empty list, so the caller can pass every list without checking it. The title
// carries the full count even when the list is cut: with 18 items it says 18, 15 are listed and
// the last line counts the other 3.
void appendList(QString& text, const QString& title, const QStringList& items) {
    if (items.isEmpty())
        return;
    text += QStringLiteral("\n\n%1 (%2):").arg(title).arg(items.size());
    for (int i = 0; i < items.size() && i < kListed; ++i)
        text += QStringLiteral("\n  ") + items[i];
    if (items.size() > kListed)
        text += QStringLiteral("\n  … и ещё %1").arg(items.size() - kListed);
}

} // namespace

// Refresh comes after CreateControls because it reads LBxTours and fills SGdMatch. With no tours
// listed yet it plans from an empty set.
TFrmRating::TFrmRating(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmRating"));
    setWindowTitle(QStringLiteral("Вопросная таблица для рейтинга"));
    setFont(DesignFont(13, false));
    SetPaletteColor(this, QPalette::Window, QColor(166, 202, 240));
    setAutoFillBackground(true);
    CreateControls();
    resize(760, 700);
    Refresh();
}

// The comparison leaves the global pointer alone when it already refers to another window.
TFrmRating::~TFrmRating() {
    // Created on first use and gone with the main window: the next main window makes its own.
    if (FrmRating == this)
        FrmRating = nullptr;
}

void TFrmRating::CreateControls() {
    auto* top = new QVBoxLayout(this);

    auto* tours = new QGroupBox(QStringLiteral("Файлы туров, в порядке игры"), this);
    auto* toursRow = new QHBoxLayout(tours);
    LBxTours = new QListWidget(tours);
    LBxTours->setObjectName(QStringLiteral("LBxTours"));
    toursRow->addWidget(LBxTours, 1);
    auto* toursButtons = new QVBoxLayout;
    SpBAddTour = button(tours, "SpBAddTour", QStringLiteral("&Добавить…"));
    SpBTourUp = button(tours, "SpBTourUp", QStringLiteral("&Выше"));
    SpBTourDown = button(tours, "SpBTourDown", QStringLiteral("&Ниже"));
    SpBRemoveTour = button(tours, "SpBRemoveTour", QStringLiteral("&Убрать"));
    for (QPushButton* b : {SpBAddTour, SpBTourUp, SpBTourDown, SpBRemoveTour})
        toursButtons->addWidget(b);
    toursButtons->addStretch();
    toursRow->addLayout(toursButtons);
    top->addWidget(tours, 2);

    auto* files = new QGridLayout;
    auto* templateLabel =
        new QLabel(QStringLiteral("&Шаблон с сайта рейтинга (необязательно):"), this);
    EdtTemplate = fileBox(this, "EdtTemplate");
    templateLabel->setBuddy(EdtTemplate);
    SpBTemplate = button(this, "SpBTemplate", QStringLiteral("Выбрать…"));
    SpBNoTemplate = button(this, "SpBNoTemplate", QStringLiteral("Без шаблона"));
    files->addWidget(templateLabel, 0, 0, 1, 3);
    files->addWidget(EdtTemplate, 1, 0);
    files->addWidget(SpBTemplate, 1, 1);
    files->addWidget(SpBNoTemplate, 1, 2);
    auto* outLabel = new QLabel(QStringLiteral("Выходной &файл (.xlsx или .csv):"), this);
    EdtRatingOut = fileBox(this, "EdtRatingOut");
    outLabel->setBuddy(EdtRatingOut);
    SpBRatingOut = button(this, "SpBRatingOut", QStringLiteral("Задать…"));
    files->addWidget(outLabel, 2, 0, 1, 3);
    files->addWidget(EdtRatingOut, 3, 0);
    files->addWidget(SpBRatingOut, 3, 1);
    files->setColumnStretch(0, 1);
    top->addLayout(files);

    auto* layout = new QGroupBox(QStringLiteral("Вид таблицы"), this);
    auto* layoutRow = new QHBoxLayout(layout);
    RBAllQuestions = new QRadioButton(QStringLiteral("&Все вопросы подряд"), layout);
    RBAllQuestions->setObjectName(QStringLiteral("RBAllQuestions"));
    // The two buttons share a parent and so exclude each other, which is why the write command
    // tests RBByTours alone.
    RBAllQuestions->setChecked(true);
    RBByTours =
        new QRadioButton(QStringLiteral("По &турам (строка на команду в каждом туре)"), layout);
    RBByTours->setObjectName(QStringLiteral("RBByTours"));
    layoutRow->addWidget(RBAllQuestions);
    layoutRow->addWidget(RBByTours);
    layoutRow->addStretch();
    top->addWidget(layout);

    auto* matchLabel = new QLabel(QStringLiteral("&Команды и строки шаблона:"), this);
    SGdMatch = new QTableWidget(0, 5, this);
    SGdMatch->setObjectName(QStringLiteral("SGdMatch"));
    matchLabel->setBuddy(SGdMatch);
    SGdMatch->setHorizontalHeaderLabels({QStringLiteral("Команда в файлах"), QStringLiteral("Туры"),
                                         QStringLiteral("Team ID"), QStringLiteral("Название"),
                                         QStringLiteral("Город")});
    SGdMatch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGdMatch->verticalHeader()->setVisible(false);
    // The template's name gets the room; the other columns take what they show.
    for (int c = 0; c < SGdMatch->columnCount(); ++c)
        SGdMatch->horizontalHeader()->setSectionResizeMode(
            c, c == 3 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    top->addWidget(matchLabel);
    top->addWidget(SGdMatch, 5);

    SpBMakeRating = button(this, "SpBMakeRating", QStringLiteral("&Записать таблицу"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(SpBMakeRating);
    top->addLayout(bottom);

    connect(SpBAddTour, &QPushButton::clicked, this, &TFrmRating::SpBAddTourClick);
    connect(SpBTourUp, &QPushButton::clicked, this, &TFrmRating::SpBTourUpClick);
    connect(SpBTourDown, &QPushButton::clicked, this, &TFrmRating::SpBTourDownClick);
    connect(SpBRemoveTour, &QPushButton::clicked, this, &TFrmRating::SpBRemoveTourClick);
    connect(SpBTemplate, &QPushButton::clicked, this, &TFrmRating::SpBTemplateClick);
    connect(SpBNoTemplate, &QPushButton::clicked, this, &TFrmRating::SpBNoTemplateClick);
    connect(SpBRatingOut, &QPushButton::clicked, this, &TFrmRating::SpBRatingOutClick);
    connect(SpBMakeRating, &QPushButton::clicked, this, &TFrmRating::SpBMakeRatingClick);

    OpenToursDg =
        fileDialog(this, "OpenToursDg", QFileDialog::AcceptOpen, QFileDialog::ExistingFiles,
                   {QStringLiteral("Файлы турниров (*.tour)"), QStringLiteral("Все файлы (*)")});
    OpenTemplateDg =
        fileDialog(this, "OpenTemplateDg", QFileDialog::AcceptOpen, QFileDialog::ExistingFile,
                   {QStringLiteral("Шаблон с сайта рейтинга (*.xlsx *.csv)"),
                    QStringLiteral("Все файлы (*)")});
    SaveRatingDg =
        fileDialog(this, "SaveRatingDg", QFileDialog::AcceptSave, QFileDialog::AnyFile,
                   {QStringLiteral("Книга Excel (*.xlsx)"), QStringLiteral("CSV UTF-8 (*.csv)")});
    // Matches the first filter, which is in force when the dialog opens: filterSelected is not
    // emitted until the user picks a filter.
    SaveRatingDg->setDefaultSuffix(QStringLiteral("xlsx"));
    // Asked once the extension is settled, in the programs' own question box.
    SaveRatingDg->setOption(QFileDialog::DontConfirmOverwrite);
    // A name typed without an extension gets the one of the format chosen.
    connect(SaveRatingDg, &QFileDialog::filterSelected, SaveRatingDg, [this](const QString& f) {
        SaveRatingDg->setDefaultSuffix(
            f.contains(QStringLiteral("*.csv")) ? QStringLiteral("csv") : QStringLiteral("xlsx"));
    });
}

// The list widget itself holds the order of play. Its visible text is the bare file name, so the
// full path is taken from the item's user data, where SpBAddTourClick put it.
QStringList TFrmRating::TourPaths() const {
    QStringList paths;
    for (int i = 0; i < LBxTours->count(); ++i)
        paths << LBxTours->item(i)->data(Qt::UserRole).toString();
    return paths;
}

// Puts the hand-made choices into a freshly made plan, which knows nothing of them. It runs after
// PlanRating, because a match the template gave by itself (Match of 0 or more) takes precedence
// and is left as it is.
void TFrmRating::ApplyChoices(RatingPlan& plan) const {
    for (RatingTeam& team : plan.Teams) {
        const auto it = choices_.constFind(choiceKey(team.Name));
        if (it == choices_.constEnd() || team.Match >= 0)
            continue;
        // A stored -1 means "not in the template" and leaves the team unmatched. The upper bound
        // matters because the plan may come from a template read again since the choice was made:
        // a stored 7 against 5 rows is skipped instead of becoming an index past the end.
        if (*it >= 0 && std::size_t(*it) < plan.Template.Rows.size())
            team.Match = *it;
    }
}

// To be called after any change to the list, the template or the choices. It works from what is in
// memory and does not touch the tour files.
void TFrmRating::Refresh() {
    std::vector<RatingTour> tours;
    for (const QString& path : TourPaths())
        tours.push_back(tours_.value(path));
    plan_ = PlanRating(std::move(tours), template_);
    ApplyChoices(plan_);
    ShowMatch();
}

// Rebuilds the whole table from plan_, so plan_ must be set and have its choices applied before
// the call.
void TFrmRating::ShowMatch() {
    SGdMatch->clearSpans();
    // Dropping to zero rows first discards the old cells and drop-downs; otherwise a drop-down
    // could stay over a row that now belongs to another team.
    SGdMatch->setRowCount(0);
    SGdMatch->setRowCount(int(plan_.Teams.size()));
    const std::vector<RatingRow>& rows = plan_.Template.Rows;
    auto item = [](const QString& text) {
        auto* i = new QTableWidgetItem(text);
        // The tooltip repeats the text for cells too narrow to show it whole.
        i->setToolTip(text);
        return i;
    };
    for (int r = 0; r < int(plan_.Teams.size()); ++r) {
        const RatingTeam& team = plan_.Teams[std::size_t(r)];
        SGdMatch->setItem(r, 0, item(team.Name));
        QStringList played;
        // A negative entry marks a tour the team is not in, and tours are shown counted from 1:
        // entries 0, -1, 4 give "1, 3".
        for (std::size_t t = 0; t < team.Rows.size(); ++t)
            if (team.Rows[t] >= 0)
                played << QString::number(t + 1);
        SGdMatch->setItem(r, 1, item(played.join(QStringLiteral(", "))));
        // After a pick ApplyChoices sets Match, so Match alone would turn the drop-down into plain
        // cells. Testing for a stored choice keeps it there, and the user can change the pick or
        // take it back.
        const bool chosen = choices_.contains(choiceKey(team.Name));
        if (!rows.empty() && (team.Match < 0 || chosen)) {
            // The template did not match this team by itself: the user picks its row.
            auto* combo = new QComboBox(SGdMatch);
            combo->setObjectName(QStringLiteral("CBxMatch%1").arg(r));
            combo->addItem(team.Ambiguous ? QStringLiteral("— несколько строк подходят, выберите —")
                                          : QStringLiteral("— нет в шаблоне —"),
                           -1);
            for (int t = 0; t < int(rows.size()); ++t)
                combo->addItem(rowText(rows[std::size_t(t)]), t);
            // The "none" entry stands first, so template row t is at index t + 1: Match -1 selects
            // entry 0, and Match 4 selects entry 5.
            combo->setCurrentIndex(team.Match + 1);
            const QString key = choiceKey(team.Name);
            // activated comes from the user's pick and not from setCurrentIndex, so filling the
            // table does not store choices. The key is captured by value, since plan_ and its
            // teams are replaced in Refresh. The row number is read from the item's data, not from
            // the index, which is one higher.
            connect(combo, &QComboBox::activated, this, [this, combo, key](int index) {
                choices_.insert(key, combo->itemData(index).toInt());
                Refresh();
            });
            // The drop-down takes the place of the ID, name and city cells, columns 2 to 4, since
            // its entries already hold all three.
            SGdMatch->setSpan(r, 2, 1, 3);
            SGdMatch->setCellWidget(r, 2, combo);
            continue;
        }
        // An unmatched team gets here when the template has no rows. It is shown with its number
        // and name from the tour files and an empty city.
        const RatingRow shown = team.Match >= 0 ? rows[std::size_t(team.Match)]
                                                : RatingRow{team.Number, team.Name, QString()};
        SGdMatch->setItem(r, 2, item(shown.Id));
        SGdMatch->setItem(r, 3, item(shown.Name));
        SGdMatch->setItem(r, 4, item(shown.City));
    }
}

void TFrmRating::SpBAddTourClick() {
    Application::Run([this] {
        if (OpenToursDg->exec() != QDialog::Accepted)
            return;
        // Files already listed are skipped, so a tour does not enter the table twice; the copy
        // read earlier is kept.
        const QStringList listed = TourPaths();
        QStringList refused;
        for (const QString& path : OpenToursDg->selectedFiles()) {
            if (listed.contains(path))
                continue;
            try {
                // A refused file throws before the insert and before its list item is made, so it
                // leaves no trace. The loop goes on with the other files, and the messages are
                // shown together once the accepted tours are on view.
                tours_.insert(path, ReadRatingTour(path));
            } catch (const ETourRefused& e) {
                refused << e.message();
                continue;
            }
            auto* item = new QListWidgetItem(QFileInfo(path).fileName(), LBxTours);
            item->setData(Qt::UserRole, path);
            item->setToolTip(QDir::toNativeSeparators(path));
            LBxTours->setCurrentItem(item);
        }
        Refresh();
        if (!refused.isEmpty())
            Application::ShowMessage(refused.join(QStringLiteral("\n\n")),
                                     QStringLiteral("Чтение результатов не произведено"));
    });
}

// Moves the current tour by `by` places and does nothing when there is no current tour or the
// target falls outside the list: in a list of three, row 2 moved by 1 would be row 3, so it stays.
// The order matters beyond the list, as the match view numbers tours by it.
void TFrmRating::MoveCurrent(int by) {
    const int from = LBxTours->currentRow();
    const int to = from + by;
    if (from < 0 || to < 0 || to >= LBxTours->count())
        return;
    QListWidgetItem* item = LBxTours->takeItem(from);
    LBxTours->insertItem(to, item);
    // Keeps the moved tour current, so repeated clicks carry the same one further.
    LBxTours->setCurrentRow(to);
    Refresh();
}

void TFrmRating::SpBTourUpClick() {
    Application::Run([this] { MoveCurrent(-1); });
}

void TFrmRating::SpBTourDownClick() {
    Application::Run([this] { MoveCurrent(1); });
}

void TFrmRating::SpBRemoveTourClick() {
    Application::Run([this] {
        const int row = LBxTours->currentRow();
        if (row < 0)
            return;
        // takeItem hands the item over to the caller, so it has to be deleted here. The choices
        // stay, and apply again if the team comes back with another tour.
        delete LBxTours->takeItem(row);
        Refresh();
    });
}

void TFrmRating::SpBTemplateClick() {
    Application::Run([this] {
        if (OpenTemplateDg->exec() != QDialog::Accepted ||
            OpenTemplateDg->selectedFiles().isEmpty())
            return;
        const QString path = OpenTemplateDg->selectedFiles().first();
        try {
            // If reading throws, the assignment does not happen, and the previous template, its
            // path and the choices all stay in force.
            template_ = ReadRatingTemplate(path);
        } catch (const ETemplate& e) {
            Application::ShowMessage(e.message(), QStringLiteral("Шаблон не прочитан"));
            return;
        }
        templatePath_ = path;
        EdtTemplate->setText(QDir::toNativeSeparators(path));
        // The choices are row numbers of the previous template and would point at unrelated rows
        // in this one.
        choices_.clear();
        Refresh();
    });
}

void TFrmRating::SpBNoTemplateClick() {
    Application::Run([this] {
        template_ = RatingTemplate();
        // The empty path is what tells the write command that there is no template to read.
        templatePath_.clear();
        EdtTemplate->clear();
        choices_.clear();
        Refresh();
    });
}

void TFrmRating::SpBRatingOutClick() {
    Application::Run([this] {
        if (SaveRatingDg->exec() != QDialog::Accepted || SaveRatingDg->selectedFiles().isEmpty())
            return;
        QString path = SaveRatingDg->selectedFiles().first();
        // Covers names whose extension is neither of the two formats: "evening.txt" with the CSV
        // filter becomes "evening.txt.csv". It comes before the question about replacing, so that
        // the question concerns the name really to be written.
        if (!IsXlsxName(path) && !IsCsvName(path))
            path += SaveRatingDg->selectedNameFilter().contains(QStringLiteral("*.csv"))
                        ? QStringLiteral(".csv")
                        : QStringLiteral(".xlsx");
        if (QFileInfo::exists(path) &&
            !Application::Ask(QStringLiteral("Файл %1 уже есть. Заменить его?")
                                  .arg(QDir::toNativeSeparators(path)),
                              kCaption))
            return;
        // Reached after consent, so a refusal leaves the earlier output path and its box as they
        // were.
        outPath_ = path;
        EdtRatingOut->setText(QDir::toNativeSeparators(path));
    });
}

// Works on local copies up to the write, so a failure on the way leaves the plan on show
// unchanged. One refused tour file stops the whole command, unlike adding, where the others still
// go in: a table without one of the listed tours would be incomplete.
void TFrmRating::SpBMakeRatingClick() {
    Application::Run([this] {
        if (LBxTours->count() == 0) {
            Application::ShowMessage(QStringLiteral("Добавьте файлы туров"), kError);
            return;
        }
        if (outPath_.isEmpty()) {
            Application::ShowMessage(QStringLiteral("Не задан выходной файл"), kError);
            return;
        }
        // The files are read again: they may have changed since they were added.
        std::vector<RatingTour> tours;
        // Stays as constructed when no template was chosen, and the plan is then made without one.
        RatingTemplate tmpl;
        try {
            for (const QString& path : TourPaths())
                tours.push_back(ReadRatingTour(path));
        } catch (const ETourRefused& e) {
            Application::ShowMessage(e.message(),
                                     QStringLiteral("Чтение результатов не произведено"));
            return;
        }
        try {
            if (!templatePath_.isEmpty())
                tmpl = ReadRatingTemplate(templatePath_);
        } catch (const ETemplate& e) {
            Application::ShowMessage(e.message(), QStringLiteral("Шаблон не прочитан"));
            return;
        }
        RatingPlan plan = PlanRating(std::move(tours), std::move(tmpl));
        // The new plan holds none of the picks made in the drop-downs, so they must go in before
        // the sheet is built from it.
        ApplyChoices(plan);
        const RatingLayout layout =
            RBByTours->isChecked() ? RatingLayout::ByTours : RatingLayout::AllQuestions;
        RatingSheet sheet;
        try {
            sheet = BuildRatingSheet(plan, layout);
            WriteRatingSheet(sheet, outPath_, TourPaths(), templatePath_);
        } catch (const EInOutError&) {
            throw;
        } catch (const Exception& e) {
            Application::ShowMessage(e.message(), kError);
            return;
        }
        // The sheet is written by now, so the view may show the plan it was built from. `plan` is
        // empty of meaning after the move, hence the report below is made from plan_.
        plan_ = std::move(plan);
        ShowMatch();

        const RatingReport report = ReportRating(plan_);
        // The path is filled in last, so characters in it that look like a place marker are not
        // replaced by a later value.
        QString text = QStringLiteral("Вопросная таблица записана: команд — %1, вопросов — %2.\n%3")
                           .arg(sheet.Teams)
                           .arg(sheet.Questions)
                           .arg(QDir::toNativeSeparators(outPath_));
        appendList(text, QStringLiteral("Нет в шаблоне, записаны с номером из файла"),
                   report.Unmatched);
        appendList(text,
                   QStringLiteral("Команды шаблона, не игравшие ни одного тура (не записаны)"),
                   report.Unplayed);
        appendList(text, QStringLiteral("Пропустили туры (записаны нули)"), report.Absent);
        Application::ShowMessage(text, kCaption);
    });
}
