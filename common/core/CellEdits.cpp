// The grid's edit rules: pastes and fills planned without a window, and their texts.
#include "CellEdits.h"

#include "CodePage.h"

#include <QStringList>
#include <algorithm>

namespace CellEdits {

namespace {

bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r';
}

// Lines from `at` to the end of `text` (which has no final break), CR LF counting as one break.
int LinesFrom(QStringView text, qsizetype at) {
    qint64 lines = 1;
    const QChar* p = text.data() + at;
    const QChar* const end = text.data() + text.size();
    for (; p < end; ++p) {
        if (*p == u'\r') {
            ++lines;
            if (p + 1 < end && p[1] == u'\n')
                ++p;
        } else if (*p == u'\n') {
            ++lines;
        }
    }
    return static_cast<int>(std::min<qint64>(lines, INT_MAX));
}

Plan Refusal(qsizetype line, QStringView text) {
    Plan plan;
    plan.refusedLine = line;
    plan.refusedCharacter = FirstForeign(text);
    return plan;
}

// What the values a paste lays into question columns look like: a checker's 1/0 (or +/-) column
// holds nothing else.
class MarkKinds {
public:
    // Notes one value; true when it reads as a miss.
    bool Note(QStringView value) {
        const QStringView v = value.trimmed();
        if (v.size() > 1) {
            other_ = true;
            return false;
        }
        if (v.isEmpty() || v == u"1" || v == u"+")
            return false;
        if (v == u"0" || v == u"-") {
            misses_ = true;
            return true;
        }
        other_ = true;
        return false;
    }
    bool OnlyMarksWithMisses() const { return misses_ && !other_; }

private:
    bool misses_ = false;
    bool other_ = false;
};

} // namespace

QStringView WithoutFinalBreak(QStringView text) {
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

bool IsBlock(QStringView text) {
    for (const QChar c : WithoutFinalBreak(text))
        if (c == u'\t' || IsLineBreak(c))
            return true;
    return false;
}

QString FirstForeign(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        if (!CodePage::CanHold(text.mid(i, n)))
            return text.mid(i, n).toString();
        i += n - 1;
    }
    return {};
}

bool LooksLikeMiss(QStringView mark) {
    const QStringView v = mark.trimmed();
    return v == u"0" || v == u"-";
}

QString LooksLikeMissTip() {
    return QStringLiteral("Считается взятым: любой текст — ответ");
}

bool IsCellText(QStringView text) {
    for (const QChar c : text)
        if (c == u'\t' || IsLineBreak(c))
            return false;
    return CodePage::CanHold(text);
}

Plan FillPlan(QStringView value, const std::vector<Area>& selection, const Grid& grid,
              Misses misses) {
    const QStringView v = value.left(grid.maxLength);
    // As the editors do: what the file could not hold is not taken in.
    if (!CodePage::CanHold(v))
        return Refusal(1, v);
    Plan plan;
    plan.cutTo = grid.maxLength;
    const QString after = v.toString(); // one text shared by every cell it goes into
    const QString none;
    const bool miss = LooksLikeMiss(v);
    for (const Area& a : selection)
        for (int row = a.top; row <= a.bottom; ++row)
            for (int col = a.left; col <= a.right; ++col)
                if (grid.writable(col, row)) {
                    const bool missHere = miss && grid.question && grid.question(col);
                    plan.missMarks = plan.missMarks || missHere;
                    const QString& now = missHere && misses == Misses::Empty ? none : after;
                    QString before = grid.text(col, row);
                    if (before != now)
                        plan.changes.push_back({col, row, std::move(before), now});
                }
    std::sort(plan.changes.begin(), plan.changes.end(),
              [](const CellChange& a, const CellChange& b) {
                  return std::pair(a.row, a.col) < std::pair(b.row, b.col);
              });
    plan.cut = value.size() > grid.maxLength ? 1 : 0;
    return plan;
}

// One pass over the text: only the values that land in the table are copied out of it, so a
// paste of any size and shape takes the time of reading it once.
Plan PastePlan(QStringView text, int col0, int row0, const std::vector<Area>& selection,
               const Grid& grid, Misses misses) {
    const QStringView t = WithoutFinalBreak(text);
    Plan plan;
    plan.cutTo = grid.maxLength;
    if (t.isEmpty())
        return plan;
    // One value onto a selection goes into every cell of it, as spreadsheets do.
    if (!IsBlock(t) && SeveralCells(selection))
        return FillPlan(t, selection, grid, misses);
    MarkKinds marks;
    const int lastRow = grid.rows - 1;
    const QChar* const data = t.data();
    const qsizetype size = t.size();
    // The table's columns from col0 on that took a value: the text's other columns found none
    // (past the table, or its sums).
    std::vector<bool> took(static_cast<std::size_t>(std::max(grid.cols - col0, 0)));

    qint64 widest = 0; // fields in the longest line placed
    qsizetype pos = 0;
    for (int i = 0;; ++i) {
        const int row = row0 + i;
        if (row > lastRow) {
            plan.linesLeftOut = LinesFrom(t, pos);
            break;
        }
        qint64 j = 0;
        for (;; ++j) {
            if (col0 + j >= grid.cols) {
                // Past the table's last column the line's fields are only counted.
                while (pos < size && !IsLineBreak(data[pos]))
                    j += data[pos++] == u'\t';
                break;
            }
            qsizetype end = pos;
            while (end < size && data[end] != u'\t' && !IsLineBreak(data[end]))
                ++end;
            const int col = static_cast<int>(col0 + j);
            if (grid.writable(col, row)) {
                QStringView field = t.sliced(pos, end - pos);
                if (field.size() > grid.maxLength) {
                    field = field.first(grid.maxLength);
                    ++plan.cut;
                }
                // As the editors do: what the file could not hold is not taken in.
                if (!CodePage::CanHold(field))
                    return Refusal(i + 1, field);
                if (grid.question && grid.question(col) && marks.Note(field) &&
                    misses == Misses::Empty)
                    field = {};
                took[static_cast<std::size_t>(j)] = true;
                plan.left = std::min(plan.left, col);
                plan.top = std::min(plan.top, row);
                plan.right = std::max(plan.right, col);
                plan.bottom = std::max(plan.bottom, row);
                QString before = grid.text(col, row);
                if (before != field)
                    plan.changes.push_back({col, row, std::move(before), field.toString()});
            }
            pos = end;
            if (pos < size && data[pos] == u'\t') {
                ++pos;
                continue;
            }
            break;
        }
        widest = std::max(widest, j + 1);
        if (pos >= size)
            break;
        pos += data[pos] == u'\r' && pos + 1 < size && data[pos + 1] == u'\n' ? 2 : 1;
    }
    const qint64 placed = std::count(took.begin(), took.end(), true);
    plan.columnsLeftOut = static_cast<int>(std::min<qint64>(widest - placed, INT_MAX));
    plan.missMarks = marks.OnlyMarksWithMisses();
    return plan;
}

Note RefusedNote(qsizetype line, const QString& character) {
    return {QStringLiteral("В строке %1 вставляемого текста есть знак «%2», которого "
                           "нет в кодировке Windows-1251. Таблица не изменена.")
                .arg(line)
                .arg(character),
            QStringLiteral("Вставка не произведена")};
}

// What a paste left out, said once it is done, so that nothing is lost without a word.
Note LeftOutNote(int lines, int columns, int cut, int cutTo) {
    if (lines == 0 && columns == 0 && cut == 0)
        return {};
    QStringList parts;
    if (lines > 0)
        parts << QStringLiteral("не поместились строки вставленного текста: %1").arg(lines);
    if (columns > 0)
        parts << QStringLiteral("не поместились столбцы вставленного текста: %1").arg(columns);
    if (cut > 0)
        parts << QStringLiteral("обрезаны до %1 знаков клетки: %2").arg(cutTo).arg(cut);
    return {QStringLiteral("Вставлено не всё: ") + parts.join(QStringLiteral("; ")) + u'.',
            QStringLiteral("Вставка произведена не полностью")};
}

Note NoteOn(const Plan& plan) {
    if (plan.Refused())
        return RefusedNote(plan.refusedLine, plan.refusedCharacter);
    return LeftOutNote(plan.linesLeftOut, plan.columnsLeftOut, plan.cut, plan.cutTo);
}

Note ForeignTypedNote(QStringView typed) {
    return {QStringLiteral("Знака «%1» нет в кодировке Windows-1251: в таблицу его не записать.")
                .arg(FirstForeign(typed)),
            QStringLiteral("Знак не принят")};
}

Note MissMarksQuestion() {
    return {QStringLiteral("Вставить 0 и «-» как невзятые (пустые клетки)?"),
            QStringLiteral("Вставка")};
}

bool SeveralCells(const std::vector<Area>& selection) {
    return selection.size() > 1 ||
           (selection.size() == 1 &&
            (selection[0].right > selection[0].left || selection[0].bottom > selection[0].top));
}

} // namespace CellEdits
