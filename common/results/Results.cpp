// The results document: its columns, and the page and the CSV made of it.
#include "Results.h"

#include "CsvText.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

#include <algorithm>

namespace Results {

namespace {

// XML holds no control characters but tab and line ends; a name typed with one still shows.
QString clean(const QString& text) {
    // Works on a copy, one UTF-16 unit at a time, so the length never changes. A character beyond
    // U+FFFF is stored as two surrogates and comes out as two U+FFFD marks; tab, CR and LF pass
    // untouched.
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            c = QChar::ReplacementCharacter;
        else if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            c = QChar::ReplacementCharacter;
    return out;
}

} // namespace

QString TakenText() {
    return QStringLiteral("+");
}

// The ends are printed in the order given, unchecked, so `from` must not be above `to`: (3, 5)
// gives "3–5", but (5, 3) would give "5–3".
QString PlaceRange(int from, int to) {
    if (from == to)
        return QString::number(from);
    return QString::number(from) + QChar(0x2013) + QString::number(to);
}

QString ShootoutOpenText() {
    return QStringLiteral("перестрелка");
}

// Doubles as the heading of the shootout column in StandingsHeader(), so a new text here renames
// that column too.
QString ShootoutDoneText() {
    return QStringLiteral("П");
}

// Worked out from Rows at each call: one row with a shootout text opens the column for the whole
// table, and no rows means no column. Rows must therefore stay unchanged between asking for the
// header and for the cells.
bool Document::WithShootouts() const {
    return std::any_of(Rows.begin(), Rows.end(),
                       [](const Row& r) { return !r.Shootout.isEmpty(); });
}

// The order and the conditions must match StandingsCells() exactly, or values land under the wrong
// headings. Three tours with rating and shootouts give 3 + 3 + 1 + 1 + 1 = 9 columns.
QStringList Document::StandingsHeader() const {
    QStringList head{QStringLiteral("Место"), QStringLiteral("№"), QStringLiteral("Команда")};
    head << TourHeaders << QStringLiteral("Всего");
    if (WithRating)
        head << QStringLiteral("Рейт.");
    if (WithShootouts())
        head << ShootoutDoneText();
    return head;
}

QStringList Document::StandingsCells(const Row& row) const {
    QStringList cells{row.Place, row.Number, row.Name};
    // The headers set the number of tour cells, which keeps the total under its heading: with 3
    // headers, a row of 2 tours gets one empty cell, and the fourth tour of a longer row is
    // dropped.
    for (int t = 0; t < TourHeaders.size(); ++t)
        cells << (t < row.Tours.size() ? row.Tours[t] : QString());
    cells << row.Total;
    if (WithRating)
        cells << row.Rating;
    // Asks the document, not the row: a team without a shootout still gets an empty cell, so all
    // rows stay equally long.
    if (WithShootouts())
        cells << row.Shootout;
    return cells;
}

// `q` counts from 0 and must not be negative, which is not checked; past the end of Takes it
// counts as 0. With Takes {4, 7} and 12 teams, q = 1 gives "Взяли 7 из 12" and q = 2 gives "Взяли
// 0 из 12".
QString Document::TakesText(int q) const {
    const int took = q < static_cast<int>(Takes.size()) ? Takes[static_cast<std::size_t>(q)] : 0;
    return QStringLiteral("Взяли %1 из %2").arg(took).arg(Grid.size());
}

// --- the page ---------------------------------------------------------------------------------

namespace {

// Goes out through writeCharacters(), which turns <, >, & and double quotes into entities that a
// browser does not decode inside <style>, so the rules must do without them. The classes n, t, s
// and grid are the ones Html() sets. The narrow-screen block has to stay last to override the
// equally specific rules before it.
const char* const pageStyle =
    "body{font-family:'DejaVu Sans',Arial,sans-serif;margin:8px;color:#111;background:#fff}"
    "h1{font-size:1.3em;margin:0.2em 0}p{margin:0.2em 0}"
    ".wrap{overflow-x:auto;margin:0.6em 0}"
    "table{border-collapse:collapse;font-size:14px}"
    "th,td{border:1px solid #bbb;padding:2px 6px;white-space:nowrap}"
    "th{background:#e8eef6}td.n{text-align:right}td.t{white-space:normal;min-width:8em}"
    "table.grid td,table.grid th{padding:1px 3px;text-align:center}"
    "table.grid td.t{text-align:left}tfoot td{background:#f3f3f3}"
    "td.s{color:#a00}"
    // A phone's width: the standings' last column, the total, still shows without scrolling.
    "@media (max-width:480px){body{margin:4px}table{font-size:12px}"
    "th,td{padding:2px 3px}td.t{min-width:6em}}";

// Page text should pass through here: clean() drops what XML cannot hold, then writeCharacters()
// escapes the markup. A null `cls` writes no class attribute.
void element(QXmlStreamWriter& w, const char* name, const QString& text,
             const char* cls = nullptr) {
    w.writeStartElement(QLatin1String(name));
    if (cls)
        w.writeAttribute(QStringLiteral("class"), QLatin1String(cls));
    w.writeCharacters(clean(text)); // an empty text still closes as <td></td>
    w.writeEndElement();
}

} // namespace

QByteArray Html(const Document& doc) {
    QByteArray out;
    // A starting size only; the array still grows when needed. An answer cell "<td>+</td>" takes
    // 10 bytes, so 20 teams and 15 questions reserve 4096 + 20 * (150 + 80) = 8696.
    out.reserve(4096 +
                static_cast<qsizetype>(doc.Grid.size() * (doc.QuestionNumbers.size() * 10 + 80)));
    QXmlStreamWriter w(&out);
    w.writeDTD(QStringLiteral("<!DOCTYPE html>"));
    w.writeCharacters(QStringLiteral("\n"));
    w.writeStartElement(QStringLiteral("html"));
    w.writeDefaultNamespace(QStringLiteral("http://www.w3.org/1999/xhtml"));
    w.writeAttribute(QStringLiteral("lang"), QStringLiteral("ru"));
    w.writeStartElement(QStringLiteral("head"));
    // An empty element takes the attributes written right after it and is closed by the next
    // write, so it has no writeEndElement(). The charset stands before the title so that a browser
    // knows the encoding before it meets Cyrillic text.
    w.writeEmptyElement(QStringLiteral("meta"));
    w.writeAttribute(QStringLiteral("charset"), QStringLiteral("UTF-8"));
    w.writeEmptyElement(QStringLiteral("meta"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("viewport"));
    w.writeAttribute(QStringLiteral("content"),
                     QStringLiteral("width=device-width, initial-scale=1"));
    // An unnamed document still gets a title for the browser's tab, while its h1 below stays
    // empty.
    element(w, "title", doc.Name.isEmpty() ? QStringLiteral("Итоги") : doc.Name);
    element(w, "style", QString::fromLatin1(pageStyle));
    w.writeEndElement(); // head
    w.writeCharacters(QStringLiteral("\n"));
    w.writeStartElement(QStringLiteral("body"));
    element(w, "h1", doc.Name);
    if (!doc.Complementary.isEmpty())
        element(w, "p", doc.Complementary);
    if (!doc.CountedAt.isEmpty())
        element(w, "p", doc.CountedAt);

    const QStringList head = doc.StandingsHeader();
    // The position of "Команда" in StandingsHeader(); it must move if a column is put before it.
    const int nameCol = 2;
    // Relies on the shootout column being the last one: 9 headings give 8. Without the column, -1
    // matches no cell index.
    const int shootoutCol = doc.WithShootouts() ? static_cast<int>(head.size()) - 1 : -1;
    w.writeStartElement(QStringLiteral("div"));
    w.writeAttribute(QStringLiteral("class"), QStringLiteral("wrap"));
    w.writeStartElement(QStringLiteral("table"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("standings"));
    w.writeStartElement(QStringLiteral("thead"));
    w.writeStartElement(QStringLiteral("tr"));
    for (const QString& h : head)
        element(w, "th", h);
    w.writeEndElement();
    w.writeEndElement(); // thead
    w.writeStartElement(QStringLiteral("tbody"));
    for (const Row& row : doc.Rows) {
        w.writeCharacters(QStringLiteral("\n"));
        w.writeStartElement(QStringLiteral("tr"));
        const QStringList cells = doc.StandingsCells(row);
        for (int c = 0; c < cells.size(); ++c)
            element(w, "td", cells[c], c == nameCol ? "t" : c == shootoutCol ? "s" : "n");
        w.writeEndElement();
    }
    w.writeEndElement(); // tbody
    w.writeEndElement(); // table
    w.writeEndElement(); // div
    for (const QString& note : doc.Notes)
        element(w, "p", note);

    // The question numbers alone decide: without them the grid is left out even if Grid has rows.
    if (!doc.QuestionNumbers.isEmpty()) {
        w.writeCharacters(QStringLiteral("\n"));
        element(w, "h2", QStringLiteral("Ответы тура"));
        w.writeStartElement(QStringLiteral("div"));
        w.writeAttribute(QStringLiteral("class"), QStringLiteral("wrap"));
        w.writeStartElement(QStringLiteral("table"));
        w.writeAttribute(QStringLiteral("id"), QStringLiteral("grid"));
        w.writeAttribute(QStringLiteral("class"), QStringLiteral("grid"));
        w.writeStartElement(QStringLiteral("thead"));
        w.writeStartElement(QStringLiteral("tr"));
        element(w, "th", QStringLiteral("№"));
        element(w, "th", QStringLiteral("Команда"));
        for (const QString& q : doc.QuestionNumbers)
            element(w, "th", q);
        w.writeEndElement();
        w.writeEndElement(); // thead
        w.writeStartElement(QStringLiteral("tbody"));
        const QString plus = TakenText();
        for (const GridRow& row : doc.Grid) {
            w.writeCharacters(QStringLiteral("\n"));
            w.writeStartElement(QStringLiteral("tr"));
            element(w, "td", row.Number);
            element(w, "td", row.Name, "t");
            for (int q = 0; q < doc.QuestionNumbers.size(); ++q) {
                const auto i = static_cast<std::size_t>(q);
                // The size is tested first because operator[] does not check it. A missing mark
                // looks the same as a question not taken: an empty cell.
                element(w, "td", i < row.Taken.size() && row.Taken[i] ? plus : QString());
            }
            w.writeEndElement();
        }
        w.writeEndElement(); // tbody
        w.writeStartElement(QStringLiteral("tfoot"));
        w.writeStartElement(QStringLiteral("tr"));
        element(w, "td", QStringLiteral("Взяли"));
        element(w, "td", QStringLiteral("из %1").arg(doc.Grid.size()), "t");
        for (int q = 0; q < doc.QuestionNumbers.size(); ++q) {
            w.writeStartElement(QStringLiteral("td"));
            // Set before any characters, since an attribute can only join a start tag that is
            // still open. The text is fixed words and numbers, so it needs no clean(). Where Takes
            // is too short, the cell is blank but this hint says 0.
            w.writeAttribute(QStringLiteral("title"), doc.TakesText(q));
            w.writeCharacters(q < static_cast<int>(doc.Takes.size())
                                  ? QString::number(doc.Takes[static_cast<std::size_t>(q)])
                                  : QString());
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement(); // tfoot
        w.writeEndElement(); // table
        w.writeEndElement(); // div
    }
    w.writeEndElement(); // body
    w.writeEndElement(); // html
    // Closes whatever is still open, so a writeEndElement() forgotten above would go unreported
    // and only shift the nesting.
    w.writeEndDocument();
    // Added straight to the array, which is possible only once the writer has made its last write
    // to it.
    out += '\n';
    return out;
}

// --- the CSV ----------------------------------------------------------------------------------

QByteArray Csv(const Document& doc) {
    // The byte-order mark lets spreadsheet programs recognise the Cyrillic headings as UTF-8.
    QByteArray out("\xEF\xBB\xBF");
    // Separators and line ends are written raw here, and cell text only through AppendField(). The
    // comma goes before each cell but the first, so no line ends with one.
    auto line = [&out](const QStringList& cells) {
        for (int c = 0; c < cells.size(); ++c) {
            if (c > 0)
                out += ',';
            CsvText::AppendField(out, cells[c]);
        }
        out += "\r\n";
    };
    line(doc.StandingsHeader());
    for (const Row& row : doc.Rows)
        line(doc.StandingsCells(row));
    return out;
}

// Judges by the text after the last dot and never opens the file: "a.html.pdf" is a PDF, and a
// name without a dot is none of the three forms.
bool IsPdfName(const QString& path) {
    return QFileInfo(path).suffix().compare(u"pdf", Qt::CaseInsensitive) == 0;
}

bool IsHtmlName(const QString& path) {
    const QString s = QFileInfo(path).suffix();
    return s.compare(u"html", Qt::CaseInsensitive) == 0 ||
           s.compare(u"htm", Qt::CaseInsensitive) == 0;
}

bool IsCsvName(const QString& path) {
    return QFileInfo(path).suffix().compare(u"csv", Qt::CaseInsensitive) == 0;
}

} // namespace Results
