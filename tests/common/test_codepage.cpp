// The fixed Windows-1251 table against the system's ICU converter, every byte and every
// character of the Basic Multilingual Plane.
#include "CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

class TestCodePage : public QObject {
    Q_OBJECT
private slots:
    void bytesDecodeAsIcu();
    void charactersEncodeAsIcu();
    void roundTripKeepsEveryByte();
};

namespace {

bool haveIcu() {
    return QStringDecoder("windows-1251").isValid();
}

} // namespace

void TestCodePage::bytesDecodeAsIcu() {
    if (!haveIcu())
        QSKIP("this Qt has no Windows-1251 converter of its own (no ICU)");
    QStringDecoder icu("windows-1251");
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString expected = icu(QByteArrayView(&byte, 1));
        const QString got = CodePage::Decode(QByteArrayView(&byte, 1));
        QCOMPARE(got.size(), 1);
        if (expected.size() == 1 && expected[0] != QChar::ReplacementCharacter)
            QCOMPARE(got, expected);
        else // undefined in the code page (0x98): the byte keeps its own code point
            QCOMPARE(got[0].unicode(), char16_t(b));
    }
}

void TestCodePage::charactersEncodeAsIcu() {
    if (!haveIcu())
        QSKIP("this Qt has no Windows-1251 converter of its own (no ICU)");
    QStringEncoder encoder("windows-1251");
    QStringDecoder decoder("windows-1251");
    for (int u = 0; u < 0x10000; ++u) {
        if (QChar::isSurrogate(static_cast<char32_t>(u)))
            continue;
        const QChar ch(static_cast<char16_t>(u));
        const QByteArray icu = encoder(QStringView(&ch, 1));
        // ICU's answer counts when it gives one byte that decodes back to the character.
        const bool icuHolds = icu.size() == 1 && decoder(icu) == QString(ch);
        const QByteArray got = CodePage::Encode(QStringView(&ch, 1));
        if (u == 0x98) { // undefined byte kept as its own code point
            QCOMPARE(got, QByteArray("\x98", 1));
            continue;
        }
        QCOMPARE(CodePage::CanHold(QStringView(&ch, 1)), icuHolds);
        QCOMPARE(got, icuHolds ? icu : QByteArray("?"));
    }
}

void TestCodePage::roundTripKeepsEveryByte() {
    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[b] = static_cast<char>(b);
    const QString text = CodePage::Decode(all);
    QVERIFY(CodePage::CanHold(text));
    QCOMPARE(CodePage::Encode(text), all);
    QCOMPARE(CodePage::Decode(all.sliced(0xC0, 2)), QStringLiteral("АБ"));
    QCOMPARE(CodePage::Encode(u"Ёё№"), QByteArray("\xA8\xB8\xB9"));
}

QTEST_APPLESS_MAIN(TestCodePage)
#include "test_codepage.moc"
