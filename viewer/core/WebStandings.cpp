// The standings' JSON and the page that shows it on a phone.
#include "WebStandings.h"

#include "Standings.h"

namespace {

// A JSON string: quotes, backslashes and control characters escaped, the rest as UTF-8.
// '<', '>' and '&' too, so that no text can close a tag wherever the bytes end up.
void appendString(QByteArray& out, const QString& text) {
    out += '"';
    // Escaping works on UTF-8 bytes. Those of a non-ASCII letter are all 0x80 or above, so they
    // match no case below and pass through whole.
    const QByteArray utf8 = text.toUtf8();
    static const char hex[] = "0123456789abcdef";
    for (const char c : utf8) {
        // Where char is signed, such bytes are negative: without the cast they would count as
        // below 0x20 and index the hex table out of its bounds.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (u < 0x20 || c == '<' || c == '>' || c == '&') {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Writes the key unescaped, so it must be a plain literal without quotes or backslashes. The
// caller adds the value and the commas.
void appendKey(QByteArray& out, const char* key) {
    out += '"';
    out += key;
    out += "\":";
}

} // namespace

namespace WebStandings {

// The same input gives the same bytes, in a fixed order of keys. The page's script relies on this:
// it compares the whole text with the last one and redraws only when they differ. Key names are
// shared with that script and must change in both places.
QByteArray Json(const Standings& s, const QDateTime& counted, bool frozen) {
    QByteArray out;
    // An estimate that saves reallocations, not a limit: 40 teams reserve 6600 bytes, and longer
    // names simply make the array grow.
    out.reserve(200 + 160 * static_cast<qsizetype>(s.Teams.size()));
    out += '{';
    appendKey(out, "tournament");
    appendString(out, s.Name);
    out += ',';
    appendKey(out, "counted");
    // The time carries no zone, and the script cuts hours and minutes out of the text, so a phone
    // shows the program's clock whatever its own zone. An invalid time becomes an empty string,
    // which the page shows as no count yet.
    appendString(out, counted.isValid() ? counted.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                                        : QString());
    out += ',';
    appendKey(out, "frozen");
    out += frozen ? "true" : "false";
    out += ',';
    appendKey(out, "questions");
    // Taken from the first team's marks; the check keeps front() from being called on an empty
    // list.
    out += QByteArray::number(s.Teams.empty() ? 0 : s.Teams.front().Marks.size());
    out += ',';
    appendKey(out, "rows");
    out += '[';
    bool first = true;
    for (const StandingsTeam& t : s.Teams) {
        // The comma goes before each row but the first, because JSON allows none after the last.
        if (!first)
            out += ',';
        first = false;
        out += '{';
        appendKey(out, "place");
        appendString(out, PlaceText(t));
        out += ',';
        appendKey(out, "number");
        // Sent as a string even if it looks like a number: the script calls toLowerCase on it when
        // searching.
        appendString(out, t.Number);
        out += ',';
        appendKey(out, "name");
        appendString(out, t.Name);
        out += ',';
        appendKey(out, "inTour");
        out += QByteArray::number(t.InTour);
        out += ',';
        appendKey(out, "total");
        out += QByteArray::number(t.Total);
        // Depends on the whole standings and not on the team, so either each row has a rating or
        // none does. The script looks at the first row alone to decide whether to show that
        // column.
        if (!s.OnPoints) {
            out += ',';
            appendKey(out, "rating");
            out += QByteArray::number(t.Rating);
        }
        out += ',';
        appendKey(out, "marks");
        // One character per question, '1' for a taken one: "101" is shown as 2 of 3. An empty
        // string makes the page say that there are no answers yet.
        appendString(out, t.Marks);
        out += '}';
    }
    out += "]}";
    return out;
}

// An empty shell that holds no standings; the script fills it in. The script finds elements by
// their ids, so an id renamed here must be renamed there. Script and style stay in files of their
// own because the server's Content-Security-Policy, default-src 'self', blocks inline ones.
const QByteArray& Page() {
    static const QByteArray page = QByteArrayLiteral(R"(<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Итоги</title>
<link rel="stylesheet" href="/app.css">
<script src="/app.js" defer></script>
</head>
<body>
<header>
<h1 id="title"></h1>
<p id="updated">загрузка…</p>
<p id="frozen" hidden>табло остановлено</p>
<input id="search" type="search" placeholder="Команда или номер" autocomplete="off">
</header>
<main>
<table id="standings">
<thead><tr><th>Место</th><th>№</th><th>Команда</th><th>В туре</th><th>Сумма</th><th class="rating">Рейтинг</th></tr></thead>
<tbody id="rows"></tbody>
</table>
<p id="empty" hidden>Ничего не найдено</p>
<p id="offline" hidden>Нет связи с программой</p>
</main>
</body>
</html>
)");
    return page;
}

// Polls every 1.5 seconds, well within the server's ten-second deadline, which restarts after each
// answer. A redraw replaces the whole table body, so opened teams are remembered by number and
// name and stay open when places change. Searching for "1" finds numbers 1, 10 and 12, and names
// with a 1 anywhere. If a request fails, the last table stays under the offline notice.
const QByteArray& Script() {
    static const QByteArray script = QByteArrayLiteral(R"('use strict';
// Texts go into the page as text only (textContent), never as markup.
(function () {
  var data = null;
  var last = '';
  var open = {};
  function $(id) { return document.getElementById(id); }
  function cell(row, text, cls) {
    var td = document.createElement('td');
    td.textContent = text;
    if (cls) td.className = cls;
    row.appendChild(td);
    return td;
  }
  function keyOf(r) { return r.number + '\u0000' + r.name; }
  function matches(r, q) {
    if (!q) return true;
    return r.number.toLowerCase().indexOf(q) === 0 || r.name.toLowerCase().indexOf(q) >= 0;
  }
  function marksRow(r, columns) {
    var tr = document.createElement('tr');
    tr.className = 'marks';
    var td = document.createElement('td');
    td.colSpan = columns;
    if (!r.marks) {
      td.textContent = 'Ответов этого тура пока нет';
    } else {
      var taken = 0;
      var list = document.createElement('div');
      list.className = 'marklist';
      for (var i = 0; i < r.marks.length; i++) {
        var m = document.createElement('span');
        var yes = r.marks.charAt(i) === '1';
        if (yes) taken++;
        m.className = yes ? 'mark yes' : 'mark no';
        m.textContent = String(i + 1);
        m.title = 'Вопрос ' + (i + 1) + (yes ? ': взят' : ': не взят');
        list.appendChild(m);
      }
      var head = document.createElement('div');
      head.textContent = 'Взято ' + taken + ' из ' + r.marks.length;
      td.appendChild(head);
      td.appendChild(list);
    }
    tr.appendChild(td);
    return tr;
  }
  function render() {
    if (!data) return;
    $('title').textContent = data.tournament;
    document.title = data.tournament ? data.tournament + ' — итоги' : 'Итоги';
    var t = /T(\d\d):(\d\d)/.exec(data.counted || '');
    $('updated').textContent = t ? 'обновлено в ' + t[1] + ':' + t[2] : 'подсчёта ещё не было';
    $('frozen').hidden = !data.frozen;
    var rows = data.rows || [];
    var withRating = rows.length > 0 && typeof rows[0].rating === 'number';
    $('standings').className = withRating ? 'with-rating' : '';
    var columns = withRating ? 6 : 5;
    var q = $('search').value.trim().toLowerCase();
    var body = document.createElement('tbody');
    body.id = 'rows';
    var shown = 0;
    rows.forEach(function (r) {
      if (!matches(r, q)) return;
      shown++;
      var tr = document.createElement('tr');
      tr.className = 'team';
      cell(tr, r.place, 'place');
      cell(tr, r.number, 'number');
      cell(tr, r.name, 'name');
      cell(tr, String(r.inTour), 'num');
      cell(tr, String(r.total), 'num total');
      if (withRating) cell(tr, String(r.rating), 'num rating');
      var key = keyOf(r);
      tr.addEventListener('click', function () {
        if (open[key]) delete open[key]; else open[key] = true;
        render();
      });
      body.appendChild(tr);
      if (open[key]) {
        tr.classList.add('open');
        body.appendChild(marksRow(r, columns));
      }
    });
    $('rows').replaceWith(body);
    $('empty').hidden = shown > 0 || rows.length === 0;
  }
  function poll() {
    fetch('/standings.json', {cache: 'no-store'}).then(function (response) {
      if (!response.ok) throw new Error(String(response.status));
      return response.text();
    }).then(function (text) {
      $('offline').hidden = true;
      if (text === last) return;
      last = text;
      data = JSON.parse(text);
      render();
    }).catch(function () {
      $('offline').hidden = false;
    });
  }
  $('search').addEventListener('input', render);
  poll();
  setInterval(poll, 1500);
})();
)");
    return script;
}

// The class names are those the script sets. The rating column is hidden until the table gets
// with-rating. The header's #a6caf0 is the same colour as DesignColor (166, 202, 240), but fixed
// here, so it does not follow the FormColor setting. A display rule on #frozen, #empty or #offline
// would override their hidden attribute and show them constantly.
const QByteArray& Style() {
    static const QByteArray style = QByteArrayLiteral(R"(* { box-sizing: border-box; }
body { margin: 0; font: 16px/1.35 system-ui, sans-serif; color: #111; background: #fff; }
header { position: sticky; top: 0; background: #a6caf0; padding: 8px 10px; }
h1 { font-size: 20px; margin: 0 0 2px; }
#updated, #frozen { margin: 0 0 6px; font-size: 14px; }
#frozen { color: #8a1c00; font-weight: bold; }
#search { width: 100%; font-size: 16px; padding: 6px 8px; border: 1px solid #678; border-radius: 4px; }
main { padding: 0 4px 24px; }
table { width: 100%; border-collapse: collapse; }
th, td { padding: 6px 4px; border-bottom: 1px solid #dde; text-align: left; vertical-align: top; }
th { font-size: 13px; font-weight: normal; color: #445; }
th:nth-child(n+4), td.num { text-align: right; white-space: nowrap; }
td.place, td.number { white-space: nowrap; }
td.name { overflow-wrap: anywhere; width: 100%; }
td.total { font-weight: bold; }
.rating { display: none; }
table.with-rating .rating { display: table-cell; }
tr.team { cursor: pointer; }
tr.team.open { background: #eef4fb; }
tr.marks td { background: #eef4fb; }
.marklist { display: flex; flex-wrap: wrap; gap: 4px; margin-top: 4px; }
.mark { min-width: 28px; padding: 2px 0; text-align: center; border-radius: 3px; font-size: 14px; }
.mark.yes { background: #2e7d32; color: #fff; }
.mark.no { background: #e4e4e4; color: #555; }
#empty, #offline { text-align: center; color: #555; }
@media (min-width: 700px) { body { max-width: 900px; margin: 0 auto; } }
)");
    return style;
}

} // namespace WebStandings
