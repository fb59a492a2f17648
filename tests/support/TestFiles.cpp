/*
 * Builds file contents with CR LF line ends: bytes pass through unchanged, text is joined first
 * and then encoded as a whole.
 */
#include "TestFiles.h"

#include "CodePage.h"
#include "TextFile.h"

QByteArray CrLfLines(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + "\r\n";
    return out;
}

QByteArray Cp1251Lines(const QStringList& lines, LastLineEnd last) {
    QString text = lines.join(QStringLiteral("\r\n"));
    // An empty list still gives one CR LF here.
    if (last == LastLineEnd::Ended)
        text += QStringLiteral("\r\n");
    return CodePage::Encode(text);
}

void WriteCp1251Lines(const QString& path, const QStringList& lines, LastLineEnd last) {
    TextFile::Replace(path, Cp1251Lines(lines, last));
}
