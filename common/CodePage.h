// The Windows-1251 code page: the only place where text becomes bytes and back.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace CodePage {

// Every byte decodes to exactly one character, and encoding gives the same byte back.
QString Decode(QByteArrayView bytes);

// Characters the code page cannot hold become '?'; editors keep them out in the first place.
QByteArray Encode(QStringView text);
void AppendEncoded(QByteArray& out, QStringView text);
// Encodes into memory the caller has sized: one byte per character. Returns the end.
char* EncodeTo(char* dst, QStringView text);
// The character's byte, or -1 when the code page has none.
int ByteOf(QChar ch);

// True when every character of `text` has a byte in the code page.
bool CanHold(QStringView text);

} // namespace CodePage
