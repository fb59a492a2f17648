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

// True when every character of `text` has a byte in the code page.
bool CanHold(QStringView text);

} // namespace CodePage
