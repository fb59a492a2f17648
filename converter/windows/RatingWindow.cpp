// The question-table window: its controls and dialogs, the match view and the write command.
#include "RatingWindow.h"

#include "Application.h"
#include "EveningResults.h"
#include "ResultsPdf.h"
#include "TextFile.h"
#include "TourToText.h"
#include "Widgets.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressDialog>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>

TFrmRating* FrmRating = nullptr;

namespace {

// The formats the window writes: the question table's and the evening's results'.
bool knownOutput(const QString& path) {
    return IsXlsxName(path) || IsCsvName(path) || Results::IsHtmlName(path) ||
           Results::IsPdfName(path);
}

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

QLineEdit* fileBox(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setMinimumWidth(320);
    return e;
}

QFileDialog* fileDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode,
                        QFileDialog::FileMode fileMode, const QStringList& filters) {
    auto* d = new QFileDialog(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(mode);
    d->setFileMode(fileMode);
    d->setNameFilters(filters);
    // The name box's list of completions is a window of its own: left open when the dialog
    // closes under it, it would float over the window until clicked.
    QObject::connect(d, &QDialog::finished, d, [d] {
        for (QCompleter* completer : d->findChildren<QCompleter*>())
            if (completer->popup()->isVisible())
                completer->popup()->hide();
    });
    return d;
}

QString rowText(const RatingRow& row) {
    QStringList parts;
    for (const QString& s : {row.Id, row.Name, row.City})
        if (!s.isEmpty())
            parts << s;
    return parts.join(QStringLiteral(" · "));
}

void appendList(QString& text, const QString& title, const QStringList& items) {
    if (items.isEmpty())
        return;
    text += QStringLiteral("\n\n%1 (%2):").arg(title).arg(items.size());
    for (int i = 0; i < items.size() && i < kListed; ++i)
        text += QStringLiteral("\n  ") + items[i];
    if (items.size() > kListed)
        text += QStringLiteral("\n  … и ещё %1").arg(items.size() - kListed);
}

// A tooltip that shows a text from a file as written: Qt reads a tooltip as markup whenever it
// looks like markup.
QString plainTip(const QString& text) {
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text);
}

// A list item's mark of a tour file cut off early.
constexpr int kIncompleteRole = Qt::UserRole + 1;
const QString kIncompleteCaption = QStringLiteral("Неполный файл");

QString incompleteQuestion(const RatingTour& tour, const std::vector<QString>& missing,
                           const QString& question) {
    return QDir::toNativeSeparators(tour.Path) + u'\n' +
           TourFormat::IncompleteFileText(missing, tour.Data.TeamCount, question);
}

// The list shows the file by name; a cut-off one is marked, its tooltip says what it lacks.
void showTour(QListWidgetItem* item, const RatingTour& tour) {
    const std::vector<QString> missing = TourFormat::TeamsWithoutResults(tour.Data);
    const QString name = QFileInfo(tour.Path).fileName();
    QString tip = QDir::toNativeSeparators(tour.Path);
    if (!missing.empty())
        tip += u'\n' +
               TourFormat::IncompleteFileText(missing, tour.Data.TeamCount, QString()).trimmed();
    item->setText(missing.empty() ? name : name + QStringLiteral(" — неполон"));
    item->setToolTip(plainTip(tip));
    item->setData(kIncompleteRole, !missing.empty());
}

// "file: team, team" for the box after writing.
QString incompleteLine(const RatingTour& tour) {
    const std::vector<QString> missing = TourFormat::TeamsWithoutResults(tour.Data);
    constexpr std::size_t shown = 5;
    QStringList names;
    for (std::size_t i = 0; i < missing.size() && i < shown; ++i)
        names << missing[i];
    QString line =
        QFileInfo(tour.Path).fileName() + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    if (missing.size() > shown)
        line += QStringLiteral(" и ещё %1").arg(missing.size() - shown);
    return line;
}

const QString kNone = QStringLiteral("— нет в шаблоне —");
const QString kSeveral = QStringLiteral("— несколько строк подходят, выберите —");
const QString kLost = QStringLiteral("— выбор потерян, выберите снова —");
const QString kTakenRow = QStringLiteral("%1 — уже у «%2»");

// The rows one drop-down offers: what stands for "none", the rows likely for its team, a
// separator, then every row of the template, each row another team has marked with its name.
// The template's rows are shared by all drop-downs and their texts made only when shown, so a
// long template costs each drop-down nothing.
class MatchChoices : public QAbstractListModel {
public:
    // `otherTeam` names the team other than this one that a row is given to, or is empty.
    MatchChoices(std::shared_ptr<const RatingTemplate> tmpl, std::vector<int> likely, QString first,
                 std::function<QString(int)> otherTeam, QObject* parent)
        : QAbstractListModel(parent), template_(std::move(tmpl)), likely_(std::move(likely)),
          first_(std::move(first)), otherTeam_(std::move(otherTeam)) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(1 + Head() + template_->Rows.size());
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return IsSeparator(index.row()) ? Qt::NoItemFlags
                                        : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const int i = index.row();
        if (IsSeparator(i))
            return role == Qt::AccessibleDescriptionRole ? QVariant(QStringLiteral("separator"))
                                                         : QVariant();
        if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::UserRole)
            return {};
        const int row = RowAt(i);
        if (role == Qt::UserRole)
            return row;
        if (row < 0)
            return first_;
        const QString text = rowText(template_->Rows[std::size_t(row)]);
        const QString other = otherTeam_(row);
        return other.isEmpty() ? text : kTakenRow.arg(text, other);
    }

    // The template row the entry stands for, -1 for "none".
    int RowAt(int i) const {
        if (i <= 0)
            return -1;
        if (std::size_t(i) <= likely_.size())
            return likely_[std::size_t(i - 1)];
        return int(std::size_t(i) - 1 - Head());
    }

    // The entry that shows `row` first.
    int IndexOf(int row) const {
        if (row < 0)
            return 0;
        const auto it = std::find(likely_.begin(), likely_.end(), row);
        if (it != likely_.end())
            return int(it - likely_.begin()) + 1;
        return int(1 + Head() + std::size_t(row));
    }

    void SetFirst(const QString& text) {
        if (text == first_)
            return;
        first_ = text;
        emit dataChanged(index(0), index(0));
    }

private:
    std::size_t Head() const { return likely_.empty() ? 0 : likely_.size() + 1; }
    bool IsSeparator(int i) const {
        return !likely_.empty() && std::size_t(i) == likely_.size() + 1;
    }

    std::shared_ptr<const RatingTemplate> template_;
    std::vector<int> likely_;
    QString first_;
    std::function<QString(int)> otherTeam_;
};

// The application's style, with a drop-down's list opening below it as a plain list: opened over
// the box as a popup, the list is first measured entry by entry, a long wait on a long template.
class ListBelowStyle : public QProxyStyle {
public:
    ListBelowStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        return hint == SH_ComboBox_Popup ? 0 : QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// A drop-down over a long list: its width is not measured over every entry, and its list view
// takes every entry as high as the first rather than measuring each. In the list of teams it
// takes the wheel only when it has the focus: a wheel turned to scroll the list over it would
// otherwise give its team another row.
class MatchCombo : public QComboBox {
public:
    MatchCombo(QWidget* parent, QStyle* style) : QComboBox(parent) {
        setStyle(style);
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(24);
        setFocusPolicy(Qt::StrongFocus); // the wheel does not give it the focus
    }

    void showPopup() override {
        Prepare();
        QComboBox::showPopup();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        Prepare(); // a typed letter searches through the list view
        QComboBox::keyPressEvent(e);
    }

    void wheelEvent(QWheelEvent* e) override {
        if (hasFocus())
            QComboBox::wheelEvent(e);
        else
            e->ignore(); // on to the list, which scrolls
    }

private:
    void Prepare() {
        if (prepared_)
            return;
        prepared_ = true;
        if (auto* list = qobject_cast<QListView*>(view()))
            list->setUniformItemSizes(true);
        // A row's ID and name before whose it is, where the list is too narrow for both.
        view()->setTextElideMode(Qt::ElideRight);
    }

    bool prepared_ = false;
};

} // namespace

TFrmRating::TFrmRating(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmRating"));
    setWindowTitle(QStringLiteral("Вопросная таблица для рейтинга"));
    setFont(DesignFont(13, false));
    SetPaletteColor(this, QPalette::Window, QColor(166, 202, 240));
    setAutoFillBackground(true);
    CreateControls();
    // Room for a team's name and its template row side by side, on any screen.
    const QSize designed(940, 720);
    const QScreen* where = screen();
    resize(where ? designed.boundedTo(where->availableGeometry().size() * 0.9) : designed);
    Refresh();
}

TFrmRating::~TFrmRating() {
    // Created on first use and gone with the main window: the next main window makes its own.
    if (FrmRating == this)
        FrmRating = nullptr;
    delete SGdMatch; // its drop-downs go before the style they use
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
    EdtRatingOut->setReadOnly(false); // typed or chosen; checked when the table is written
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
    RBAllQuestions->setChecked(true);
    RBByTours =
        new QRadioButton(QStringLiteral("По &турам (строка на команду в каждом туре)"), layout);
    RBByTours->setObjectName(QStringLiteral("RBByTours"));
    RBResults = new QRadioButton(QStringLiteral("Итоги вечера"), layout);
    RBResults->setObjectName(QStringLiteral("RBResults"));
    layoutRow->addWidget(RBAllQuestions);
    layoutRow->addWidget(RBByTours);
    layoutRow->addWidget(RBResults);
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
    // Sized by FitColumns to the view, and by the user's hand.
    SGdMatch->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SGdMatch->horizontalHeader()->setStretchLastSection(false);
    SGdMatch->viewport()->installEventFilter(this);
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
                   {QStringLiteral("Книга Excel (*.xlsx)"), QStringLiteral("CSV UTF-8 (*.csv)"),
                    QStringLiteral("Страница (*.html)"), QStringLiteral("PDF (*.pdf)")});
    SaveRatingDg->setDefaultSuffix(QStringLiteral("xlsx"));
    // Asked once the extension is settled, in the programs' own question box.
    SaveRatingDg->setOption(QFileDialog::DontConfirmOverwrite);
    // A name typed without an extension gets the one of the format chosen.
    connect(SaveRatingDg, &QFileDialog::filterSelected, SaveRatingDg, [this](const QString& f) {
        SaveRatingDg->setDefaultSuffix(
            f.contains(QStringLiteral("*.csv"))    ? QStringLiteral("csv")
            : f.contains(QStringLiteral("*.html")) ? QStringLiteral("html")
            : f.contains(QStringLiteral("*.pdf"))  ? QStringLiteral("pdf")
                                                   : QStringLiteral("xlsx"));
    });
}

QStringList TFrmRating::TourPaths() const {
    QStringList paths;
    for (int i = 0; i < LBxTours->count(); ++i)
        paths << LBxTours->item(i)->data(Qt::UserRole).toString();
    return paths;
}

std::vector<bool> TFrmRating::ApplyChoices(RatingPlan& plan) const {
    std::vector<bool> lost(plan.Teams.size(), false);
    if (choices_.isEmpty())
        return lost;
    // The chosen rows found by ID and name in one pass over the template.
    QSet<QString> ids;
    for (const RatingTeam& team : plan.Teams) {
        const auto it = choices_.constFind(TeamKey(team.Name));
        if (team.Match < 0 && it != choices_.constEnd() && !it->Id.isEmpty())
            ids.insert(it->Id);
    }
    QHash<QString, int> rowOf;
    const std::vector<RatingRow>& rows = plan.Template.Rows;
    for (int r = 0; r < int(rows.size()) && !ids.isEmpty(); ++r) {
        const RatingRow& row = rows[std::size_t(r)];
        if (ids.contains(row.Id))
            rowOf.insert(row.Id + u'\n' + row.Name, r); // the first of repeats, as the reader
    }
    for (std::size_t t = 0; t < plan.Teams.size(); ++t) {
        RatingTeam& team = plan.Teams[t];
        const auto it = choices_.constFind(TeamKey(team.Name));
        if (it == choices_.constEnd() || team.Match >= 0 ||
            (it->Id.isEmpty() && it->Name.isEmpty()))
            continue;
        team.Match = rowOf.value(it->Id + u'\n' + it->Name, -1);
        lost[t] = team.Match < 0;
    }
    return lost;
}

void TFrmRating::Refresh() {
    std::vector<RatingTour> tours;
    for (const QString& path : TourPaths())
        tours.push_back(tours_.value(path));
    plan_ = PlanRating(std::move(tours), *template_);
    // Rows are offered for the teams the template did not match by itself, and for those chosen.
    std::vector<int> offered;
    for (int t = 0; t < int(plan_.Teams.size()); ++t) {
        const RatingTeam& team = plan_.Teams[std::size_t(t)];
        if (team.Match < 0 || choices_.contains(TeamKey(team.Name)))
            offered.push_back(t);
    }
    constexpr int kLikely = 8;
    const std::vector<std::vector<int>> likely = LikelyRows(plan_, offered, kLikely);
    likely_.assign(plan_.Teams.size(), {});
    for (std::size_t i = 0; i < offered.size(); ++i)
        likely_[std::size_t(offered[i])] = likely[i];
    lost_ = ApplyChoices(plan_);
    ShowMatch();
}

void TFrmRating::ShowMatch() {
    SGdMatch->clearSpans();
    SGdMatch->setRowCount(0);
    SGdMatch->setRowCount(int(plan_.Teams.size()));
    const std::vector<RatingRow>& rows = plan_.Template.Rows;
    rowUsers_.clear();
    for (int t = 0; t < int(plan_.Teams.size()); ++t)
        if (const int match = plan_.Teams[std::size_t(t)].Match; match >= 0)
            rowUsers_[match].append(t);
    auto item = [](const QString& text) {
        auto* i = new QTableWidgetItem(text);
        i->setToolTip(plainTip(text));
        return i;
    };
    for (int r = 0; r < int(plan_.Teams.size()); ++r) {
        const RatingTeam& team = plan_.Teams[std::size_t(r)];
        SGdMatch->setItem(r, 0, item(team.Name));
        QStringList played;
        for (std::size_t t = 0; t < team.Rows.size(); ++t)
            if (team.Rows[t] >= 0)
                played << QString::number(t + 1);
        SGdMatch->setItem(r, 1, item(played.join(QStringLiteral(", "))));
        const QString key = TeamKey(team.Name);
        const bool chosen = choices_.contains(key);
        if (!rows.empty() && (team.Match < 0 || chosen)) {
            // The template did not match this team by itself: the user picks its row.
            const bool lost = r < int(lost_.size()) && lost_[std::size_t(r)];
            if (!listStyle_)
                listStyle_ = std::make_unique<ListBelowStyle>();
            auto* combo = new MatchCombo(SGdMatch, listStyle_.get());
            combo->setObjectName(QStringLiteral("CBxMatch%1").arg(r));
            auto* model = new MatchChoices(
                template_, r < int(likely_.size()) ? likely_[std::size_t(r)] : std::vector<int>{},
                lost             ? kLost
                : team.Ambiguous ? kSeveral
                                 : kNone,
                [this, r](int row) {
                    for (const int t : rowUsers_.value(row))
                        if (t != r)
                            return plan_.Teams[std::size_t(t)].Name;
                    return QString();
                },
                combo);
            combo->setModel(model);
            combo->setCurrentIndex(model->IndexOf(team.Match));
            // A choice changes this team alone: nothing else is planned or shown again.
            connect(combo, &QComboBox::activated, this, [this, model, key, r](int index) {
                RatingTeam& t = plan_.Teams[std::size_t(r)];
                const int row = model->RowAt(index);
                if (row >= 0) {
                    const RatingRow& chosenRow = plan_.Template.Rows[std::size_t(row)];
                    choices_.insert(key, {chosenRow.Id, chosenRow.Name});
                } else {
                    choices_.insert(key, {});
                }
                if (t.Match >= 0) {
                    QList<int>& users = rowUsers_[t.Match];
                    users.removeOne(r);
                    if (users.isEmpty())
                        rowUsers_.remove(t.Match);
                }
                if (row >= 0)
                    rowUsers_[row].append(r);
                t.Match = row;
                lost_[std::size_t(r)] = false;
                model->SetFirst(t.Ambiguous ? kSeveral : kNone);
                // The other drop-downs mark the row given now and no longer the one left.
                SGdMatch->viewport()->update();
            });
            SGdMatch->setSpan(r, 2, 1, 3);
            SGdMatch->setCellWidget(r, 2, combo);
            continue;
        }
        const RatingRow shown = team.Match >= 0 ? rows[std::size_t(team.Match)]
                                                : RatingRow{team.Number, team.Name, QString()};
        SGdMatch->setItem(r, 2, item(shown.Id));
        SGdMatch->setItem(r, 3, item(shown.Name));
        SGdMatch->setItem(r, 4, item(shown.City));
    }
    FitColumns();
}

void TFrmRating::FitColumns() {
    // Each column as wide as its header and cells, while the view has the room; past that the
    // widest give way first, down to their header's width, so that no long name hides the rest.
    QHeaderView* header = SGdMatch->horizontalHeader();
    const auto columns = std::size_t(SGdMatch->columnCount());
    std::vector<int> least(columns), wanted(columns);
    const int room = SGdMatch->viewport()->width();
    // QTableView hides the measure of a column's cells that every view has.
    const QAbstractItemView* view = SGdMatch;
    int sumLeast = 0;
    int sumWanted = 0;
    int widest = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        least[c] = header->sectionSizeHint(int(c));
        wanted[c] = std::max(least[c], view->sizeHintForColumn(int(c)));
        sumLeast += least[c];
        sumWanted += wanted[c];
        widest = std::max(widest, wanted[c]);
    }
    const auto width = [&](std::size_t c, int cap) {
        return std::max(least[c], std::min(wanted[c], cap));
    };
    int cap = widest;
    if (sumWanted > room && sumLeast < room) {
        // The largest cap at which the columns fit.
        int low = 0;
        int high = widest;
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            int sum = 0;
            for (std::size_t c = 0; c < columns; ++c)
                sum += width(c, mid);
            if (sum <= room)
                low = mid;
            else
                high = mid - 1;
        }
        cap = low;
    }
    int used = 0;
    for (std::size_t c = 0; c < columns; ++c)
        used += width(c, cap);
    constexpr std::size_t nameColumn = 3; // what is left goes to the template's name
    for (std::size_t c = 0; c < columns; ++c)
        header->resizeSection(int(c),
                              width(c, cap) + (c == nameColumn ? std::max(0, room - used) : 0));
}

bool TFrmRating::eventFilter(QObject* watched, QEvent* event) {
    // The event's type first, and no call into the view: events reach the filter while the
    // view is being destroyed, when it is a view no more.
    if (event->type() == QEvent::Resize && watched->parent() == SGdMatch)
        FitColumns();
    return QWidget::eventFilter(watched, event);
}

void TFrmRating::SpBAddTourClick() {
    Application::Run([this] {
        if (OpenToursDg->exec() != QDialog::Accepted)
            return;
        AddTourFiles(OpenToursDg->selectedFiles());
    });
}

void TFrmRating::AddTourFiles(const QStringList& paths) {
    QStringList refused;
    for (const QString& path : paths) {
        if (TourPaths().contains(path))
            continue;
        RatingTour tour;
        try {
            tour = ReadRatingTour(path);
        } catch (const ETourRefused& e) {
            refused << e.message();
            continue;
        }
        // A file cut off early gives its last teams zeros and no number: added only when asked.
        const std::vector<QString> missing = TourFormat::TeamsWithoutResults(tour.Data);
        if (!missing.empty() &&
            !Application::Ask(
                incompleteQuestion(tour, missing, QStringLiteral("Добавить его всё равно?")),
                kIncompleteCaption))
            continue;
        auto* item = new QListWidgetItem(LBxTours);
        item->setData(Qt::UserRole, path);
        showTour(item, tour);
        LBxTours->setCurrentItem(item);
        tours_.insert(path, std::move(tour));
    }
    Refresh();
    if (!refused.isEmpty())
        Application::ShowMessage(refused.join(QStringLiteral("\n\n")),
                                 QStringLiteral("Чтение результатов не произведено"));
}

void TFrmRating::MoveCurrent(int by) {
    const int from = LBxTours->currentRow();
    const int to = from + by;
    if (from < 0 || to < 0 || to >= LBxTours->count())
        return;
    QListWidgetItem* item = LBxTours->takeItem(from);
    LBxTours->insertItem(to, item);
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
        RatingTemplate tmpl;
        try {
            tmpl = ReadRatingTemplate(path);
        } catch (const ETemplate& e) {
            Application::ShowMessage(e.message(), QStringLiteral("Шаблон не прочитан"));
            return;
        }
        UseTemplate(std::move(tmpl), path);
    });
}

void TFrmRating::UseTemplate(RatingTemplate tmpl, const QString& path) {
    template_ = std::make_shared<const RatingTemplate>(std::move(tmpl));
    templatePath_ = path;
    EdtTemplate->setText(QDir::toNativeSeparators(path));
    choices_.clear();
    Refresh();
}

void TFrmRating::SpBNoTemplateClick() {
    Application::Run([this] {
        template_ = std::make_shared<const RatingTemplate>();
        templatePath_.clear();
        EdtTemplate->clear();
        choices_.clear();
        Refresh();
    });
}

void TFrmRating::SpBRatingOutClick() {
    Application::Run([this] {
        // The dialog opens where a typed name points.
        const QFileInfo typed(QDir::fromNativeSeparators(EdtRatingOut->text().trimmed()));
        if (typed.isAbsolute() && typed.absoluteDir().exists()) {
            SaveRatingDg->setDirectory(typed.absolutePath());
            SaveRatingDg->selectFile(typed.fileName());
        }
        if (SaveRatingDg->exec() != QDialog::Accepted || SaveRatingDg->selectedFiles().isEmpty())
            return;
        QString path = SaveRatingDg->selectedFiles().first();
        if (!knownOutput(path)) {
            const QString f = SaveRatingDg->selectedNameFilter();
            path += f.contains(QStringLiteral("*.csv"))    ? QStringLiteral(".csv")
                    : f.contains(QStringLiteral("*.html")) ? QStringLiteral(".html")
                    : f.contains(QStringLiteral("*.pdf"))  ? QStringLiteral(".pdf")
                                                           : QStringLiteral(".xlsx");
        }
        if (!ReplaceAgreed(path))
            return;
        outPath_ = path;
        EdtRatingOut->setText(QDir::toNativeSeparators(path));
    });
}

bool TFrmRating::ReplaceAgreed(const QString& path) const {
    return !QFileInfo::exists(path) ||
           Application::Ask(QStringLiteral("Файл %1 уже есть. Заменить его?")
                                .arg(QDir::toNativeSeparators(path)),
                            kCaption);
}

bool TFrmRating::TakeTypedOutPath() {
    const QString typed = QDir::fromNativeSeparators(EdtRatingOut->text().trimmed());
    if (typed.isEmpty()) {
        Application::ShowMessage(QStringLiteral("Не задан выходной файл"), kError);
        return false;
    }
    if (typed == outPath_)
        return true;
    // A name typed is taken as one chosen in the dialog: with its folder, of a format known,
    // and not put over a file without asking.
    if (QDir::isRelativePath(typed)) {
        Application::ShowMessage(QStringLiteral("Задайте выходной файл полным путём, с папкой, "
                                                "или выберите его кнопкой «Задать…»"),
                                 kError);
        return false;
    }
    QString path = QDir::cleanPath(typed);
    if (!knownOutput(path))
        path += RBResults->isChecked() ? QStringLiteral(".html") : QStringLiteral(".xlsx");
    if (path != outPath_ && !ReplaceAgreed(path))
        return false;
    outPath_ = path;
    EdtRatingOut->setText(QDir::toNativeSeparators(path));
    return true;
}

void TFrmRating::SpBMakeRatingClick() {
    Application::Run([this] {
        if (LBxTours->count() == 0) {
            Application::ShowMessage(QStringLiteral("Добавьте файлы туров"), kError);
            return;
        }
        if (!TakeTypedOutPath())
            return;
        // The files are read again: they may have changed since they were added.
        std::vector<RatingTour> tours;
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
        // A file cut off since it was added is asked about as when adding; one marked then was
        // agreed to. Either is named in the box after writing.
        QStringList incomplete;
        for (int i = 0; i < int(tours.size()); ++i) {
            const RatingTour& tour = tours[std::size_t(i)];
            const std::vector<QString> missing = TourFormat::TeamsWithoutResults(tour.Data);
            if (missing.empty())
                continue;
            if (!LBxTours->item(i)->data(kIncompleteRole).toBool() &&
                !Application::Ask(incompleteQuestion(tour, missing,
                                                     QStringLiteral("Записать таблицу всё равно?")),
                                  kIncompleteCaption))
                return;
            incomplete << incompleteLine(tour);
        }
        // The window shows from here on what is written.
        for (int i = 0; i < int(tours.size()); ++i) {
            showTour(LBxTours->item(i), tours[std::size_t(i)]);
            tours_.insert(tours[std::size_t(i)].Path, tours[std::size_t(i)]);
        }
        template_ = std::make_shared<const RatingTemplate>(std::move(tmpl));
        Refresh();

        QStringList lost;
        for (std::size_t t = 0; t < lost_.size(); ++t)
            if (lost_[t])
                lost << plan_.Teams[t].Name;
        if (!lost.isEmpty()) {
            // Never another team in the chosen one's place.
            QString text = QStringLiteral("Шаблон изменился: строк, выбранных для этих команд, в "
                                          "нём больше нет. Выберите для них строки снова");
            appendList(text, QStringLiteral("Команды"), lost);
            Application::ShowMessage(text, kError);
            return;
        }
        if (RBResults->isChecked()) {
            WriteEveningResults(incomplete);
            return;
        }
        if (Results::IsHtmlName(outPath_) || Results::IsPdfName(outPath_)) {
            Application::ShowMessage(
                QStringLiteral("Вопросная таблица записывается в файл .xlsx "
                               "или .csv; страницу и PDF пишут «Итоги вечера»"),
                kError);
            return;
        }
        const RatingLayout layout =
            RBByTours->isChecked() ? RatingLayout::ByTours : RatingLayout::AllQuestions;
        if (const int open = OpenDisputes(plan_); open > 0)
            plan_.OpenDisputesAsMisses = Application::Ask(
                QStringLiteral("Есть нерешённые спорные ответы (%1). Записать их как не взятые?")
                    .arg(open),
                QStringLiteral("Спорные ответы"), true);
        RatingSheet sheet;
        try {
            sheet = BuildRatingSheet(plan_, layout);
            WriteRatingSheet(sheet, outPath_, TourPaths(), templatePath_);
        } catch (const EInOutError&) {
            throw;
        } catch (const Exception& e) {
            Application::ShowMessage(e.message(), kError);
            return;
        }

        const RatingReport report = ReportRating(plan_);
        QString text = QStringLiteral("Вопросная таблица записана: команд — %1, вопросов — %2.\n%3")
                           .arg(sheet.Teams)
                           .arg(sheet.Questions)
                           .arg(QDir::toNativeSeparators(outPath_));
        appendList(text, QStringLiteral("Нет в шаблоне, записаны без Team ID"), report.Unmatched);
        if (!report.Unmatched.isEmpty())
            text += QStringLiteral("\nПеред загрузкой таблицы на сайт рейтинга впишите этим "
                                   "командам их Team ID.");
        appendList(text,
                   QStringLiteral("Команды шаблона, не игравшие ни одного тура (не записаны)"),
                   report.Unplayed);
        appendList(text, QStringLiteral("Пропустили туры (записаны нули)"), report.Absent);
        appendList(text,
                   QStringLiteral("Неполные файлы туров: у этих команд нет результатов, "
                                  "записаны нули"),
                   incomplete);
        appendList(text,
                   QStringLiteral("Тексты длиннее %1 знаков обрезаны до этой длины")
                       .arg(RatingCellMaxChars),
                   sheet.Cut);
        Application::ShowMessage(text, kCaption);
    });
}

void TFrmRating::WriteEveningResults(const QStringList& incomplete) {
    if (IsXlsxName(outPath_)) {
        Application::ShowMessage(QStringLiteral("Итоги вечера записываются в файл .html, .pdf "
                                                "или .csv"),
                                 kError);
        return;
    }
    QStringList disagreeing;
    const Results::Document doc = EveningResults(plan_, &disagreeing);
    try {
        CheckOutputPath(outPath_, TourPaths(), templatePath_);
    } catch (const EInOutError&) {
        throw;
    } catch (const Exception& e) {
        Application::ShowMessage(e.message(), kError);
        return;
    }
    QByteArray bytes;
    if (Results::IsPdfName(outPath_)) {
        QProgressDialog progress(QStringLiteral("Итоги: страницы…"), QStringLiteral("Отмена"), 0, 1,
                                 this);
        progress.setObjectName(QStringLiteral("ResultsProgress"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        bytes = Results::Pdf(doc, [&progress](int done, int total) {
            progress.setMaximum(std::max(1, total));
            progress.setValue(done);
            return !progress.wasCanceled();
        });
        if (bytes.isEmpty())
            return;
    } else {
        bytes = Results::IsCsvName(outPath_) ? Results::Csv(doc) : Results::Html(doc);
    }
    TextFile::Replace(outPath_, bytes);
    QString text = QStringLiteral("Итоги вечера записаны: команд — %1, туров — %2.\n%3")
                       .arg(doc.Rows.size())
                       .arg(doc.TourHeaders.size())
                       .arg(QDir::toNativeSeparators(outPath_));
    appendList(text,
               QStringLiteral("Суммы в файлах туров расходятся с пересчётом по отметкам "
                              "(записан пересчёт)"),
               disagreeing);
    appendList(text,
               QStringLiteral("Неполные файлы туров: у этих команд нет результатов, записаны нули"),
               incomplete);
    Application::ShowMessage(text, kCaption);
}
