// The results document drawn on pages: the PDF and the print.
#include "ResultsPdf.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace Results {

namespace {

// Lays out a results document on A4 pages and paints it on a paged device. Drawing::Run measures
// the page, turns the document into tables, splits these into page parts and then paints page by
// page. Sizes are in device pixels, so fonts and page layout must be set before the tables are
// built, and the tables before the pages. Paginate and the painting code add up the same heights
// separately, so a spacing changed in one must change in the other. Pdf runs all this on a writer
// over a memory buffer.
struct Column {
    QString Head;
    qreal Width = 0;
    bool Left = false; // names; numbers are centred
};

// One table as drawn: a title over it, its columns and its rows' cells.
struct Table {
    QString Title;
    std::vector<Column> Columns;
    std::vector<QStringList> Rows;
    // Picks the small font, the lower row and the narrower cell inset, and makes Run treat the
    // last row as the totals.
    bool Grid = false;
};

// What one page draws: the heading (first page), then parts of tables.
struct Part {
    int Table = 0;
    int FirstRow = 0;
    // One past the last row drawn; equal to FirstRow for a table without rows, which still gets
    // its header.
    int EndRow = 0;
    // Set on a table's first part only, so a continuation repeats the column heads but not the
    // title.
    bool Title = false;
};
// Parts may be empty: the first page can hold the heading alone, and the last one the notes alone.
struct Page {
    std::vector<Part> Parts;
};

QFont textFont(qreal points, bool bold = false) {
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"),
                   QStringLiteral("Liberation Sans")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

class Drawing {
public:
    Drawing(const Document& doc, QPagedPaintDevice& device) : doc_(doc), device_(device) {}

    bool Run(const Progress& progress);

private:
    void Measure(bool landscape);
    qreal Width() const { return size_.width(); }
    qreal Height() const { return size_.height(); }
    void BuildTables();
    void Paginate();
    void DrawHeading(QPainter& p, qreal& y) const;
    void DrawHeader(QPainter& p, const Table& t, qreal y) const;
    void DrawRow(QPainter& p, const Table& t, const QStringList& cells, qreal y, bool foot) const;
    qreal HeadingHeight() const;

    const Document& doc_;
    QPagedPaintDevice& device_;
    QSizeF size_;
    QFont font_, small_, bold_, title_;
    // Set by BuildTables from the font metrics; Paginate and the drawing methods rely on them.
    qreal rowH_ = 0, gridRowH_ = 0, pad_ = 0;
    std::vector<Table> tables_;
    std::vector<Page> pages_;
};

// The widest of `texts` in `font` on the device, padded; at most `cap`.
qreal widest(const QFontMetricsF& fm, const QStringList& texts, qreal pad, qreal cap = 1e9) {
    qreal w = 0;
    for (const QString& t : texts)
        w = std::max(w, fm.horizontalAdvance(t));
    // The cap applies after the padding, so the result is a whole column width; no texts give just
    // the two pads.
    return std::min(w + 2 * pad, cap);
}

void Drawing::Measure(bool landscape) {
    QPageLayout layout(QPageSize(QPageSize::A4),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    device_.setPageLayout(layout);
    // The size inside the margins at the device's resolution: portrait A4 leaves 210 - 24 = 186
    // mm, about 2197 pixels at 300 dpi.
    size_ = QSizeF(device_.pageLayout().paintRectPixels(device_.logicalDpiX()).size());
}

void Drawing::BuildTables() {
    // Run may build twice, once for each orientation, so the first result has to go.
    tables_.clear();
    const QFontMetricsF fm(font_, &device_);
    const QFontMetricsF fs(small_, &device_);
    pad_ = fm.height() * 0.3;
    rowH_ = fm.height() * 1.35;
    gridRowH_ = fs.height() * 1.35;

    Table standings;
    const QStringList head = doc_.StandingsHeader();
    std::vector<QStringList> rows;
    rows.reserve(doc_.Rows.size());
    for (const Row& r : doc_.Rows)
        rows.push_back(doc_.StandingsCells(r));
    // Sums every column but the names, which are fitted once the others are known.
    qreal fixed = 0;
    for (int c = 0; c < head.size(); ++c) {
        QStringList texts{head[c]};
        for (const QStringList& r : rows)
            texts << r[c];
        Column col;
        col.Head = head[c];
        col.Left = c == 2;
        col.Width = widest(c == 2 ? fm : fm, texts, pad_);
        if (c != 2)
            fixed += col.Width;
        standings.Columns.push_back(col);
    }
    // The names take what is left of the page, cut with an ellipsis only where they must.
    Column& names = standings.Columns[2];
    // With a page 2000 wide and 1200 taken by the others, names needing 1000 get 800, and names
    // needing 600 keep 600. The floor is a quarter of the page, here 500.
    names.Width = std::max(std::min(names.Width, Width() - fixed), Width() * 0.25);
    for (QStringList& r : rows)
        r[2] = fm.elidedText(r[2], Qt::ElideRight, names.Width - 2 * pad_);
    standings.Rows = std::move(rows);
    tables_.push_back(std::move(standings));

    if (doc_.QuestionNumbers.isEmpty())
        return;
    const int questions = static_cast<int>(doc_.QuestionNumbers.size());
    QStringList numbers{QStringLiteral("№")}, namesText{QStringLiteral("Команда")};
    for (const GridRow& g : doc_.Grid) {
        numbers << g.Number;
        namesText << g.Name;
    }
    // The number column also holds the label of the totals row, so that is measured with the team
    // numbers.
    const qreal numW = widest(fs, numbers + QStringList{QStringLiteral("Взяли")}, pad_);
    // Long names are held to 22% of the page, but the column stays wide enough for the team count
    // in the totals row.
    const qreal nameW = std::max(widest(fs, namesText, pad_, Width() * 0.22),
                                 fs.horizontalAdvance(QStringLiteral("из 000")) + 2 * pad_);
    QStringList qTexts = doc_.QuestionNumbers;
    // A three-digit sample keeps room for the totals under the question numbers.
    qTexts << QStringLiteral("000");
    const qreal qW = widest(fs, qTexts, pad_ * 0.5);
    // Whole question columns that fit beside the two fixed ones: (2000 - 100 - 400) / 50 = 30, so
    // 36 questions make blocks of 30 and 6. At least one, or the loop over the blocks would not
    // advance.
    const int perBlock = std::max(1, static_cast<int>((Width() - numW - nameW) / qW));
    const QString plus = TakenText();
    std::vector<QString> shortNames;
    // Cut once and shared by all blocks; the index is the team's place in doc_.Grid.
    for (const GridRow& g : doc_.Grid)
        shortNames.push_back(fs.elidedText(g.Name, Qt::ElideRight, nameW - 2 * pad_));
    for (int first = 0; first < questions; first += perBlock) {
        const int end = std::min(questions, first + perBlock);
        Table t;
        t.Grid = true;
        t.Title = QStringLiteral("Ответы тура, вопросы %1–%2")
                      .arg(doc_.QuestionNumbers[first], doc_.QuestionNumbers[end - 1]);
        t.Columns.push_back({QStringLiteral("№"), numW, false});
        t.Columns.push_back({QStringLiteral("Команда"), nameW, true});
        for (int q = first; q < end; ++q)
            t.Columns.push_back({doc_.QuestionNumbers[q], qW, false});
        t.Rows.reserve(doc_.Grid.size() + 1);
        for (std::size_t r = 0; r < doc_.Grid.size(); ++r) {
            const GridRow& g = doc_.Grid[r];
            QStringList cells{g.Number, shortNames[r]};
            for (int q = first; q < end; ++q) {
                const auto i = static_cast<std::size_t>(q);
                // A team with fewer marks than there are questions gets blank cells for the rest.
                cells << (i < g.Taken.size() && g.Taken[i] ? plus : QString());
            }
            t.Rows.push_back(std::move(cells));
        }
        QStringList foot{QStringLiteral("Взяли"), QStringLiteral("из %1").arg(doc_.Grid.size())};
        for (int q = first; q < end; ++q)
            foot << (q < static_cast<int>(doc_.Takes.size())
                         ? QString::number(doc_.Takes[static_cast<std::size_t>(q)])
                         : QString());
        // Must stay the last row: Run knows the totals by their position.
        t.Rows.push_back(std::move(foot));
        tables_.push_back(std::move(t));
    }
}

// The height DrawHeading will use, found without painting; both must skip the same empty lines and
// use the same factors.
qreal Drawing::HeadingHeight() const {
    const QFontMetricsF ft(title_, &device_);
    const QFontMetricsF fm(font_, &device_);
    qreal h = ft.height() * 1.3;
    if (!doc_.Complementary.isEmpty())
        h += fm.height() * 1.2;
    if (!doc_.CountedAt.isEmpty())
        h += fm.height() * 1.2;
    return h + fm.height() * 0.5;
}

void Drawing::Paginate() {
    pages_.clear();
    const QFontMetricsF fm(font_, &device_);
    // The page number takes 1.2 line heights at the bottom; the remaining 0.3 keeps the tables off
    // it.
    const qreal footer = fm.height() * 1.5;
    const qreal bottom = Height() - footer;
    const qreal titleH = QFontMetricsF(bold_, &device_).height() * 1.5;
    pages_.emplace_back();
    qreal y = HeadingHeight();
    for (int ti = 0; ti < static_cast<int>(tables_.size()); ++ti) {
        const Table& t = tables_[static_cast<std::size_t>(ti)];
        const qreal rowH = t.Grid ? gridRowH_ : rowH_;
        const int rows = static_cast<int>(t.Rows.size());
        int row = 0;
        bool titled = false;
        // The gap counts towards the page break below but is dropped when the table moves to a new
        // page; Run skips it in the same case.
        if (ti > 0)
            y += rowH * 0.8;
        // Runs at least once, so a table without rows still yields a part with its header.
        do {
            const qreal head = (titled ? 0 : titleH) + rowH;
            // Breaks unless the header and one row fit, so that no header is left alone at the
            // foot of a page. An untouched page is kept, as another break would gain no room.
            if (y + head + rowH > bottom && !(y == 0 && pages_.back().Parts.empty())) {
                pages_.emplace_back();
                y = 0;
            }
            Part part{ti, row, row, !titled};
            y += head;
            titled = true;
            // With 2600 pixels left and rows of 55, 47 fit; a table of 60 rows then gives the
            // parts 0-47 and 47-60. The minimum of one keeps the loop moving on a very low page.
            const int fit = std::max(1, static_cast<int>((bottom - y) / rowH));
            part.EndRow = std::min(rows, row + fit);
            y += rowH * (part.EndRow - row);
            row = part.EndRow;
            pages_.back().Parts.push_back(part);
            if (row < rows) {
                pages_.emplace_back();
                y = 0;
            }
        } while (row < rows);
    }
    // The notes under the last table, or on a page of their own.
    const qreal notes = doc_.Notes.isEmpty() ? 0 : fm.height() * (0.5 + 1.2 * doc_.Notes.size());
    if (y + notes > bottom)
        pages_.emplace_back();
}

void Drawing::DrawHeading(QPainter& p, qreal& y) const {
    const QFontMetricsF ft(title_, &device_);
    const QFontMetricsF fm(font_, &device_);
    p.setFont(title_);
    // Drawing at a point places the baseline there, so the ascent is added to make y the top of
    // the line.
    p.drawText(QPointF(0, y + ft.ascent()), doc_.Name);
    y += ft.height() * 1.3;
    p.setFont(font_);
    if (!doc_.Complementary.isEmpty()) {
        p.drawText(QPointF(0, y + fm.ascent()), doc_.Complementary);
        y += fm.height() * 1.2;
    }
    if (!doc_.CountedAt.isEmpty()) {
        p.drawText(QPointF(0, y + fm.ascent()), doc_.CountedAt);
        y += fm.height() * 1.2;
    }
    y += fm.height() * 0.5;
}

void Drawing::DrawHeader(QPainter& p, const Table& t, qreal y) const {
    const qreal h = t.Grid ? gridRowH_ : rowH_;
    qreal x = 0;
    qreal total = 0;
    for (const Column& c : t.Columns)
        total += c.Width;
    p.fillRect(QRectF(0, y, total, h), QColor(0xE8, 0xEE, 0xF6));
    p.setFont(t.Grid ? small_ : bold_);
    for (const Column& c : t.Columns) {
        // The inset is taken from both sides: a full pad in the standings, half a pad in the grid,
        // as the question columns were measured.
        p.drawText(QRectF(x + pad_ * (t.Grid ? 0.5 : 1), y, c.Width - pad_ * (t.Grid ? 1 : 2), h),
                   (c.Left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, c.Head);
        x += c.Width;
    }
    p.drawLine(QPointF(0, y + h), QPointF(total, y + h));
}

void Drawing::DrawRow(QPainter& p, const Table& t, const QStringList& cells, qreal y,
                      bool foot) const {
    const qreal h = t.Grid ? gridRowH_ : rowH_;
    qreal x = 0;
    for (int c = 0; c < static_cast<int>(t.Columns.size()) && c < cells.size(); ++c) {
        const Column& col = t.Columns[static_cast<std::size_t>(c)];
        if (!cells[c].isEmpty())
            p.drawText(
                QRectF(x + pad_ * (t.Grid ? 0.5 : 1), y, col.Width - pad_ * (t.Grid ? 1 : 2), h),
                (col.Left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter |
                    Qt::TextSingleLine,
                cells[c]);
        x += col.Width;
    }
    // By now x is the table's full width. The line goes over the grey one under the row before,
    // setting the totals apart.
    if (foot)
        p.drawLine(QPointF(0, y), QPointF(x, y));
}

bool Drawing::Run(const Progress& progress) {
    font_ = textFont(9);
    small_ = textFont(7);
    bold_ = textFont(9, true);
    title_ = textFont(14, true);
    Measure(false);
    BuildTables();
    // Landscape where the grid would not fit the portrait page in one block.
    if (tables_.size() > 2) {
        // The new width changes the column widths, the cut names and the number of blocks, so the
        // tables are built anew. More than two tables means the standings and at least two grid
        // blocks.
        Measure(true);
        BuildTables();
    }
    // All pages are settled before painting starts, since each footer and progress call needs the
    // total.
    Paginate();
    const int total = static_cast<int>(pages_.size());
    // Asked before the painter begins, so a refusal here leaves nothing painted.
    if (progress && !progress(0, total))
        return false;
    QPainter p;
    if (!p.begin(&device_))
        return false;
    const QFontMetricsF fm(font_, &device_);
    QPen line(QColor(0xBB, 0xBB, 0xBB));
    // A line of 1/150 inch, but at least one pixel: 2 pixels at 300 dpi, 1 at 96.
    line.setWidthF(std::max<qreal>(1, device_.logicalDpiX() / 150.0));
    for (int pi = 0; pi < total; ++pi) {
        // Beginning the painter has already opened the first page.
        if (pi > 0)
            device_.newPage();
        qreal y = 0;
        if (pi == 0)
            DrawHeading(p, y);
        for (const Part& part : pages_[static_cast<std::size_t>(pi)].Parts) {
            const Table& t = tables_[static_cast<std::size_t>(part.Table)];
            const qreal h = t.Grid ? gridRowH_ : rowH_;
            const bool first = &part == &pages_[static_cast<std::size_t>(pi)].Parts.front();
            if (part.Title && part.Table > 0 && !(first && pi > 0))
                y += h * 0.8;
            if (part.Title && !t.Title.isEmpty()) {
                p.setFont(bold_);
                p.setPen(Qt::black);
                const QFontMetricsF fb(bold_, &device_);
                p.drawText(QPointF(0, y + fb.ascent()), t.Title);
                y += fb.height() * 1.5;
            } else if (part.Title) {
                // A table without a title still takes the title's height, because Paginate counted
                // it.
                y += QFontMetricsF(bold_, &device_).height() * 1.5;
            }
            // The rows before may have left the grey pen set, and the header's text and line use
            // the current one.
            p.setPen(Qt::black);
            DrawHeader(p, t, y);
            y += h;
            // DrawHeader leaves its own font set, which in the standings is the bold one.
            p.setFont(t.Grid ? small_ : font_);
            qreal width = 0;
            for (const Column& c : t.Columns)
                width += c.Width;
            for (int r = part.FirstRow; r < part.EndRow; ++r) {
                const bool foot = t.Grid && r == static_cast<int>(t.Rows.size()) - 1;
                p.setPen(Qt::black);
                DrawRow(p, t, t.Rows[static_cast<std::size_t>(r)], y, foot);
                p.setPen(line);
                p.drawLine(QPointF(0, y + h), QPointF(width, y + h));
                y += h;
            }
        }
        // Paginate made sure that the last page has room for the notes, adding a page where
        // needed.
        if (pi == total - 1 && !doc_.Notes.isEmpty()) {
            p.setFont(font_);
            p.setPen(Qt::black);
            y += fm.height() * 0.5;
            for (const QString& note : doc_.Notes) {
                p.drawText(QPointF(0, y + fm.ascent()), note);
                y += fm.height() * 1.2;
            }
        }
        p.setFont(font_);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, Height() - fm.height() * 1.2, Width(), fm.height() * 1.2),
                   Qt::AlignRight | Qt::AlignBottom,
                   QStringLiteral("стр. %1 из %2").arg(pi + 1).arg(total));
        if (progress && !progress(pi + 1, total)) {
            p.end();
            return false;
        }
    }
    return p.end();
}

} // namespace

bool Paint(const Document& doc, QPagedPaintDevice& device, const Progress& progress) {
    Drawing d(doc, device);
    return d.Run(progress);
}

QByteArray Pdf(const Document& doc, const Progress& progress) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Must come before Paint, which measures everything at the writer's resolution.
        writer.setResolution(300);
        writer.setTitle(doc.Name);
        writer.setCreator(QStringLiteral("Tablivo"));
        // A failed or stopped drawing gives an empty array, not the pages written so far.
        if (!Paint(doc, writer, progress))
            return {};
    }
    return buffer.data();
}

} // namespace Results
