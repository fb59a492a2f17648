// Times the question table of a long evening: ten tour files of 255 teams and 25 questions
// matched to a 300-row template and written as XLSX and as CSV, and the reading of a 300-row
// XLSX template; then templates built to exhaust the reader (a field of quotes, sparse wide rows,
// a row of millions of cells, a line of commas), each with its time and peak memory; and the
// window's match view with 255 unmatched teams and a 99,999-row template. Run on demand:
// QT_QPA_PLATFORM=offscreen ./bench_rating
#include "RatingTable.h"
#include "RatingWindow.h"
#include "TextFile.h"
#include "WorstOrder.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <zip.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Bench;

namespace {

constexpr int kTours = 10;
constexpr int kTeams = 255;
constexpr int kQuestions = 25;
constexpr int kTemplateRows = 300;

QString teamName(int i) {
    return QStringLiteral("Команда «Знатоки» № %1").arg(i);
}

TourData tour(int t) {
    TourData d;
    d.Name = QStringLiteral("Вечер");
    d.TeamCount = quint8(kTeams);
    d.QuestionCount = quint8(kQuestions);
    for (int i = 0; i < kTeams; ++i) {
        TourTeam team;
        // Each tour lists the teams in another order, as their places put them.
        const int n = (i * 7 + t * 31) % kTeams;
        team.Name = teamName(n);
        team.Number = QString::number(1000 + n);
        team.Amount = team.AllAmount = team.Rating = QStringLiteral("0");
        for (int q = 0; q < kQuestions; ++q)
            team.Marks.push_back((n + q + t) % 3 == 0);
        d.Teams.push_back(std::move(team));
    }
    return d;
}

RatingTemplate makeTemplate() {
    RatingTemplate t;
    for (int i = 0; i < kTemplateRows; ++i)
        t.Rows.push_back({QString::number(50000 + i), teamName(kTemplateRows - 1 - i),
                          QStringLiteral("Город %1").arg(i % 40)});
    return t;
}

// Processor time of the whole process as well as the wall clock: on a busy machine the wall
// clock counts other programs' turns too.
double cpuMs() {
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

void Timed(const char* what, const std::function<void()>& body) {
    std::vector<double> cpu;
    const Figures wall = Measure([&] {
        const double start = cpuMs();
        body();
        cpu.push_back(cpuMs() - start);
    });
    std::sort(cpu.begin(), cpu.end());
    std::printf("  %-46s wall best %7.1f median %7.1f ms | processor best %7.1f median %7.1f ms\n",
                what, wall.best, wall.median, cpu.front(), cpu[cpu.size() / 2]);
}

// ---- Hostile templates.

// The peak resident memory since the last reset, in MB; Linux resets it on request, elsewhere the
// figure is left out (-1).
void ResetPeak() {
#ifdef Q_OS_LINUX
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
#endif
}
double PeakMb() {
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
#endif
    return -1;
}

// A workbook of one sheet "Worksheet" holding `rows`, deflated by minizip into a file of `dir`.
QByteArray Workbook(const QTemporaryDir& dir, const QByteArray& rows) {
    const QByteArray ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::pair<const char*, QByteArray> entries[] = {
        {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + ns + "\" xmlns:r=\"" +
                                rel +
                                "\"><sheets><sheet name=\"Worksheet\" sheetId=\"1\" "
                                "r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet xmlns=\"" + ns +
                                         "\"><sheetData>" + rows + "</sheetData></worksheet>"},
    };
    const QString path = dir.filePath(QStringLiteral("book.zip"));
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z)
        std::abort();
    for (const auto& [name, data] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(z, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1);
        zipWriteInFileInZip(z, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(z);
    }
    zipClose(z, nullptr);
    QByteArray bytes = TextFile::ReadAll(path);
    QFile::remove(path);
    return bytes;
}

const QByteArray kXlsxHeader =
    "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Team ID</t></is></c>"
    "<c r=\"B1\" t=\"inlineStr\"><is><t>Название</t></is></c></row>";

// Reads the file as the program does; `expect` is the count of teams, or -1 for a refusal.
void Hostile(const char* what, const QString& path, qsizetype expect, int runs) {
    const qint64 size = QFileInfo(path).size();
    auto read = [&] {
        qsizetype teams = -1;
        try {
            teams = qsizetype(ReadRatingTemplate(path).Rows.size());
        } catch (const ETemplate&) {
        }
        if (teams != expect)
            std::abort();
    };
    ResetPeak();
    read();
    const double peak = PeakMb();
    const Figures wall = Measure([] {}, read, runs);
    std::printf("  %-44s %8.1f KB  %s  best %8.1f ms  median %8.1f ms  peak %7.1f MB\n", what,
                double(size) / 1024, expect < 0 ? "refused" : "read   ", wall.best, wall.median,
                peak);
}

void HostileTemplates(const QTemporaryDir& dir) {
    std::printf("Hostile templates (peak: resident memory of the whole process, Linux only)\n");
    const QString csv = dir.filePath(QStringLiteral("hostile.csv"));
    const QString xlsx = dir.filePath(QStringLiteral("hostile.xlsx"));
    const QByteArray head = "Team ID,Название,Город\r\n";

    for (const qint64 mb : {1, 32}) {
        // "1, a""""…",c: each quote once made the reader look at the whole field again.
        const qint64 quotes = mb * 1024 * 1024 - head.size() - 16;
        TextFile::Replace(csv, head + "1, a" + QByteArray(quotes, '"') + ",c\r\n");
        const QByteArray label = "CSV, a field of " + QByteArray::number(mb) + " MB of quotes";
        Hostile(label.constData(), csv, 1, mb == 1 ? 11 : 3);
    }

    // 20 000 teams, each row also filling the last column, XFD.
    QByteArray rows = kXlsxHeader;
    for (int r = 2; r <= 20'001; ++r) {
        const QByteArray n = QByteArray::number(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"B" + n +
                "\" t=\"inlineStr\"><is><t>Команда " + n + "</t></is></c><c r=\"XFD" + n +
                "\"><v>1</v></c></row>";
    }
    TextFile::Replace(xlsx, Workbook(dir, rows));
    Hostile("XLSX, 20 000 sparse rows out to column XFD", xlsx, 20'000, 5);

    // 4 million cells without references: past column XFD they are refused.
    TextFile::Replace(xlsx, Workbook(dir, kXlsxHeader + "<row r=\"2\">" +
                                              QByteArray("<c><v>1</v></c>").repeated(4'000'000) +
                                              "</row>"));
    Hostile("XLSX, one row of 4 million cells", xlsx, -1, 3);

    TextFile::Replace(csv, head + QByteArray(31 * 1024 * 1024, ',') + "\r\n");
    Hostile("CSV, a line of 31 MB of commas", csv, -1, 3);
}

// The match view at its largest: one tour of 255 teams, none of them in a template of as many
// rows as one holds, 100,000 lines with its header (each team shares a number with one row, so
// each drop-down has a likely row to offer first).
constexpr int kViewTeams = 255;
constexpr int kViewRows = int(RatingTemplateLimits::MaxRows) - 1;

QByteArray matchViewTour() {
    TourData d;
    d.Name = QStringLiteral("Вечер");
    d.TeamCount = quint8(kViewTeams);
    d.QuestionCount = quint8(kQuestions);
    for (int i = 0; i < kViewTeams; ++i) {
        TourTeam team;
        team.Name = QStringLiteral("Совята %1").arg(i * 389 % kViewRows);
        team.Number = QString::number(i + 1);
        team.Amount = team.AllAmount = team.Rating = QStringLiteral("0");
        team.Marks.assign(kQuestions, i % 2 == 0);
        d.Teams.push_back(std::move(team));
    }
    return TourFormat::Write(d);
}

const char16_t* const kCities[] = {u"Москва", u"Казань", u"Тверь", u"Псков",
                                   u"Омск",   u"Пермь",  u"Томск", u"Самара"};

QByteArray matchViewTemplate() {
    QByteArray csv = "Team ID,Название,Город\r\n";
    for (int r = 0; r < kViewRows; ++r)
        csv +=
            QStringLiteral("%1,Сова %2,%3\r\n").arg(100000 + r).arg(r).arg(kCities[r % 8]).toUtf8();
    return csv;
}

void dropDeleted() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void benchMatchView(const QTemporaryDir& dir) {
    ResetPeak();
    const long startKb = ResidentKb();
    const QString tourPath = dir.filePath(QStringLiteral("view.tour"));
    const QString templatePath = dir.filePath(QStringLiteral("view.csv"));
    TextFile::Replace(tourPath, matchViewTour());
    TextFile::Replace(templatePath, matchViewTemplate());
    std::printf("Match view: %d unmatched teams, %d-row template\n", kViewTeams, kViewRows);

    RatingTemplate tmpl;
    Print("read the template (CSV)",
          Measure([] {}, [&] { tmpl = ReadRatingTemplate(templatePath); }, 3));
    TFrmRating window;
    window.show();
    window.AddTourFiles({tourPath});
    QApplication::processEvents();
    const long beforeKb = ResidentKb();
    window.UseTemplate(tmpl, templatePath);
    QApplication::processEvents();
    const long viewKb = ResidentKb();
    // What the view and its template hold, apart from the reader's freed buffers, which the C
    // library keeps for the process until it is asked to give them back.
    long liveKb = -1;
#ifdef __GLIBC__
    malloc_trim(0);
    liveKb = ResidentKb();
#endif

    // Planning, the likely rows and the view, as choosing the template does, shown.
    std::vector<double> cpu;
    const Figures view = Measure([&] { dropDeleted(); },
                                 [&] {
                                     const double start = cpuMs();
                                     window.UseTemplate(tmpl, templatePath);
                                     QApplication::processEvents();
                                     cpu.push_back(cpuMs() - start);
                                 },
                                 7);
    std::sort(cpu.begin(), cpu.end());
    Print("choose the template: plan and show (<= 200 ms)", view);
    std::printf("  %-50s best %8.3f ms   median %8.3f ms\n", "  the same in processor time",
                cpu.front(), cpu[cpu.size() / 2]);
    dropDeleted();
    QApplication::processEvents();
    Print("  of it, matching the teams",
          Measure([&] { PlanRating(window.Plan().Tours, window.Plan().Template); }));
    std::vector<int> teams(kViewTeams);
    std::iota(teams.begin(), teams.end(), 0);
    Print("  of it, the likely rows", Measure([&] { LikelyRows(window.Plan(), teams, 8); }));

    auto* combo = window.findChild<QComboBox*>(QStringLiteral("CBxMatch0"));
    if (!combo || combo->count() != 1 + 1 + 1 + kViewRows)
        std::abort();
    int pick = 0;
    const Figures choice = Measure([&] {
        // The likely row, then rows far down the whole list, in turn.
        const int index = pick++ % 2 == 0 ? 1 : combo->count() - 1 - pick;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        QApplication::processEvents();
    });
    Print("a choice in a drop-down (<= 50 ms)", choice);
    const Figures key = Measure([&] {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(combo, &down);
        QApplication::processEvents();
    });
    Print("the Down key on a closed drop-down", key);
    const Figures popup = Measure([&] {
        combo->showPopup();
        QApplication::processEvents();
        combo->hidePopup();
        QApplication::processEvents();
    });
    Print("open and close a drop-down's list", popup);
    const Figures paint = Measure([&] { window.grab(); });
    Print("paint the window", paint);
    std::printf("  resident: %ld kB at start, %ld kB with the tour and template read, %ld kB "
                "with the view (%ld kB once freed memory is given back), %ld kB after the runs; "
                "peak %.1f MB (Linux only)\n",
                startKb, beforeKb, viewKb, liveKb, ResidentKb(), PeakMb());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    std::vector<RatingTour> tours;
    for (int t = 0; t < kTours; ++t)
        tours.push_back({dir.filePath(QStringLiteral("%1.tour").arg(t + 1)), tour(t)});
    const RatingTemplate tmpl = makeTemplate();
    // The template as the program itself would write it is a 300-row workbook like the site's.
    RatingSheet templateSheet;
    templateSheet.Rows.push_back({{RatingCell::Text, 0, QStringLiteral("Team ID")},
                                  {RatingCell::Text, 0, QStringLiteral("Название")},
                                  {RatingCell::Text, 0, QStringLiteral("Город")}});
    for (const RatingRow& r : tmpl.Rows)
        templateSheet.Rows.push_back({{RatingCell::Number, r.Id.toDouble(), {}},
                                      {RatingCell::Text, 0, r.Name},
                                      {RatingCell::Text, 0, r.City}});
    const QByteArray templateBook = RatingXlsx(templateSheet);

    std::printf("Question table: %d tours x %d teams x %d questions, %d-row template\n", kTours,
                kTeams, kQuestions, kTemplateRows);
    Timed("read the 300-row XLSX template (<= 50 ms)", [&] {
        if (ReadXlsxTemplate(templateBook).Rows.size() != std::size_t(kTemplateRows))
            std::abort();
    });
    Timed("match and build the sheet (all questions)",
          [&] { BuildRatingSheet(PlanRating(tours, tmpl), RatingLayout::AllQuestions); });
    for (const auto& [name, layout] : {std::pair{"all questions", RatingLayout::AllQuestions},
                                       std::pair{"by tours", RatingLayout::ByTours}}) {
        for (const char* ext : {"xlsx", "csv"}) {
            const QString out = dir.filePath(QStringLiteral("table.%1").arg(QLatin1String(ext)));
            const QByteArray label =
                QByteArray("match and write, ") + name + ", " + ext + " (<= 100 ms)";
            Timed(label.constData(), [&] {
                const RatingSheet sheet = BuildRatingSheet(PlanRating(tours, tmpl), layout);
                WriteRatingSheet(sheet, out, {}, {});
            });
        }
    }
    HostileTemplates(dir);
    // Last, so that its memory does not weigh on the other figures.
    benchMatchView(dir);
    return 0;
}
