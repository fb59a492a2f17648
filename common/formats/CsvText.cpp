// The CSV text-cell rule: quoting, the apostrophe before a formula-like text, no raw control
// characters.
#include "CsvText.h"

#include <QString>

namespace CsvText {

// Only the first character decides, so a negative number such as -5 counts as well.
bool LooksLikeFormula(QStringView text) {
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

void AppendField(QByteArray& out, QStringView text) {
    QString clean = text.toString();
    // Tab, CR and LF survive; any other control character becomes U+FFFD.
    for (QChar& c : clean)
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\r' && c != u'\n')
            c = QChar::ReplacementCharacter;
    const bool formula = LooksLikeFormula(clean);
    const QByteArray utf8 = clean.toUtf8();
    // Searching bytes is sound: UTF-8 uses no ASCII byte inside a longer character.
    if (!formula && !utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\r') &&
        !utf8.contains('\n')) {
        out += utf8;
        return;
    }
    out += '"';
    // The apostrophe goes inside the quotes: =A1 is written as "'=A1".
    if (formula)
        out += '\'';
    for (const char c : utf8) {
        // A quote within a quoted field is doubled: a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace CsvText
