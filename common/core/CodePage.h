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

// Whether a file's bytes are UTF-8 text rather than Windows-1251: true when they begin with the
// UTF-8 byte-order mark, or when they are valid UTF-8 with characters beyond ASCII (signs the
// code page cannot hold among them) that read as at least as many Russian words in UTF-8 as in
// the code page (pairs of adjacent Russian letters). Windows-1251 text with Russian words is
// never valid UTF-8; text that is, but reads as words only in the code page, stays code page.
bool IsUtf8Text(QByteArrayView bytes);

// The name of the encoding when the bytes are plainly text in neither the code page nor UTF-8
// ("UTF-16", "UTF-32": a byte-order mark, or a zero byte beside every ASCII letter); empty when
// they may be either.
QString ForeignEncoding(QByteArrayView bytes);

// UTF-8 bytes (a byte-order mark dropped) as Windows-1251; characters the code page cannot hold
// become '?', invalid sequences too.
QByteArray FromUtf8(QByteArrayView bytes);

} // namespace CodePage
