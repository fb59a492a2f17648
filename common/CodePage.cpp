// Windows-1251 through Qt's converter, cached as byte tables for speed.
#include "CodePage.h"

#include <QStringDecoder>
#include <array>

namespace {

// Every character of the code page lies below U+2200 (the highest is U+2122).
constexpr std::size_t Reach = 0x2200;

struct Tables {
    std::array<char16_t, 256> toUnicode{};
    std::array<qint16, Reach> toByte{}; // -1: not in the code page

    Tables() {
        toByte.fill(-1);
        QStringDecoder decoder("windows-1251");
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString ch = decoder(QByteArrayView(&byte, 1));
            // A byte the converter leaves undefined keeps its own code point, so a round
            // trip never changes a file.
            char16_t u = ch.size() == 1 && ch[0] != QChar::ReplacementCharacter
                             ? ch[0].unicode()
                             : static_cast<char16_t>(b);
            if (u >= Reach)
                u = static_cast<char16_t>(b);
            toUnicode[static_cast<std::size_t>(b)] = u;
            toByte[u] = static_cast<qint16>(b);
        }
    }

    int byteFor(QChar ch) const {
        const char16_t u = ch.unicode();
        return u < Reach ? toByte[u] : -1;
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

void AppendEncoded(QByteArray& out, QStringView text) {
    const auto& t = tables();
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char* dst = out.data() + at;
    for (const QChar ch : text) {
        const int b = t.byteFor(ch);
        *dst++ = b < 0 ? '?' : static_cast<char>(b);
    }
}

QByteArray Encode(QStringView text) {
    QByteArray out;
    AppendEncoded(out, text);
    return out;
}

bool CanHold(QStringView text) {
    const auto& t = tables();
    for (const QChar ch : text)
        if (t.byteFor(ch) < 0)
            return false;
    return true;
}

} // namespace CodePage
