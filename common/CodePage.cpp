// Windows-1251 through Qt's converter, cached as a byte table for speed.
#include "CodePage.h"

#include <QHash>
#include <QStringDecoder>
#include <array>

namespace {

struct Tables {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> toByte;

    Tables() {
        QStringDecoder decoder("windows-1251");
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString ch = decoder(QByteArrayView(&byte, 1));
            // A byte the converter leaves undefined keeps its own code point, so a round
            // trip never changes a file.
            const char16_t u = ch.size() == 1 && ch[0] != QChar::ReplacementCharacter
                                   ? ch[0].unicode()
                                   : static_cast<char16_t>(b);
            toUnicode[static_cast<std::size_t>(b)] = u;
            toByte.insert(u, byte);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

} // namespace

namespace CodePage {

QString Decode(QByteArrayView bytes) {
    const auto& t = tables();
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (const char c : bytes)
        *dst++ = QChar(t.toUnicode[static_cast<unsigned char>(c)]);
    return out;
}

QByteArray Encode(QStringView text) {
    const auto& t = tables();
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            *dst++ = static_cast<char>(u);
            continue;
        }
        const auto it = t.toByte.constFind(u);
        *dst++ = it == t.toByte.cend() ? '?' : *it;
    }
    return out;
}

bool CanHold(QStringView text) {
    const auto& t = tables();
    for (const QChar ch : text)
        if (ch.unicode() >= 0x80 && !t.toByte.contains(ch.unicode()))
            return false;
    return true;
}

} // namespace CodePage
