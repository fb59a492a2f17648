// Windows-1251 as a fixed table: the same bytes on every platform, and no dependence on a
// converter that a Qt built without ICU (as for Windows) does not have.
#include "CodePage.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>

namespace {

// Characters of the bytes 0x80-0xFF; the bytes below are ASCII. 0x98, which the code page
// leaves undefined, keeps its own code point, so a round trip never changes a file.
constexpr std::array<char16_t, 128> High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Every character of the code page lies below U+2200 (the highest is U+2122).
constexpr std::size_t Reach = 0x2200;

struct Tables {
    std::array<char16_t, 256> toUnicode{};
    std::array<qint16, Reach> toByte{}; // -1: not in the code page

    Tables() {
        toByte.fill(-1);
        for (std::size_t b = 0; b < 256; ++b) {
            const char16_t u = b < 0x80 ? static_cast<char16_t>(b) : High[b - 0x80];
            toUnicode[b] = u;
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

bool russianLetter(char16_t u) {
    return (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451;
}

// The same letters as Windows-1251 bytes: А..я, Ё, ё.
bool russianLetterByte(char b) {
    const auto u = static_cast<unsigned char>(b);
    return u >= 0xC0 || u == 0xA8 || u == 0xB8;
}

bool isContinuation(char b) {
    return (static_cast<unsigned char>(b) & 0xC0) == 0x80;
}

constexpr QByteArrayView Bom = "\xEF\xBB\xBF";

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

char* EncodeTo(char* dst, QStringView text) {
    const auto& t = tables();
    for (const QChar ch : text) {
        const int b = t.byteFor(ch);
        *dst++ = b < 0 ? '?' : static_cast<char>(b);
    }
    return dst;
}

int ByteOf(QChar ch) {
    return tables().byteFor(ch);
}

void AppendEncoded(QByteArray& out, QStringView text) {
    const qsizetype at = out.size();
    out.resize(at + text.size());
    EncodeTo(out.data() + at, text);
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

bool IsUtf8Text(QByteArrayView bytes) {
    if (bytes.startsWith(Bom))
        return true;
    const auto high = std::find_if(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (high == bytes.end())
        return false; // ASCII reads alike either way
    qint64 utf8Pairs = 0;
    bool afterLetter = false;
    // In pieces cut between characters, so that a large file is never decoded whole here.
    constexpr qsizetype piece = 64 * 1024;
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype end = std::min(bytes.size(), at + piece);
        for (int i = 0; i < 3 && end < bytes.size() && isContinuation(bytes[end]); ++i)
            ++end;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes.sliced(at, end - at));
        if (decoder.hasError())
            return false;
        for (const QChar ch : text) {
            const bool letter = russianLetter(ch.unicode());
            utf8Pairs += letter && afterLetter;
            afterLetter = letter;
        }
        at = end;
    }
    // Valid UTF-8 beyond ASCII is UTF-8, a sign the code page lacks (an emoji) included, unless
    // the same bytes read as more Russian words in the code page.
    qint64 codePagePairs = 0;
    for (qsizetype i = 1; i < bytes.size(); ++i)
        codePagePairs += russianLetterByte(bytes[i - 1]) && russianLetterByte(bytes[i]);
    return utf8Pairs >= codePagePairs;
}

QString ForeignEncoding(QByteArrayView bytes) {
    // Spelled with their lengths: a literal's view would end at its first zero byte.
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) ||
        bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return QStringLiteral("UTF-32");
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16");
    // Without a mark: UTF-16 puts a zero byte beside every ASCII letter, on one side only, and
    // neither code page text nor UTF-8 has zero bytes at all.
    const qsizetype n = std::min<qsizetype>(bytes.size(), 512) & ~qsizetype(1);
    if (n < 8)
        return {};
    qsizetype zeroEven = 0, zeroOdd = 0;
    for (qsizetype i = 0; i < n; ++i)
        (i % 2 == 0 ? zeroEven : zeroOdd) += bytes[i] == '\0';
    const qsizetype half = n / 2;
    if ((zeroOdd * 10 >= half * 4 && zeroEven * 10 <= half) ||
        (zeroEven * 10 >= half * 4 && zeroOdd * 10 <= half))
        return QStringLiteral("UTF-16");
    return {};
}

QByteArray FromUtf8(QByteArrayView bytes) {
    if (bytes.startsWith(Bom))
        bytes = bytes.sliced(Bom.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return Encode(text);
}

} // namespace CodePage
