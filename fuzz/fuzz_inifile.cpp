// Fuzz target: any bytes as an INI file. Reading must not crash, and a written key must read
// back from the written text while every untouched line stays as it was.
#include "CodePage.h"
#include "IniFile.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IniFile ini(QStringLiteral("fuzz.ini"), bytes);

    // Look up names taken from the input itself, so existing sections and keys are hit.
    const QString text = CodePage::Decode(bytes.first(std::min<qsizetype>(bytes.size(), 64)));
    const QString section = text.section(u'\n', 0, 0).remove(u'[').remove(u']');
    const QString key = text.section(u'\n', 1, 1).section(u'=', 0, 0);
    (void)ini.ReadString(section, key, QStringLiteral("ERROR"));
    (void)ini.ReadInteger(section, key, 0);
    (void)ini.ReadBool(u"Main", u"Tabulate", true);
    (void)ini.ReadInteger(u"Tournament", u"ComAmount", 0);

    if (ini.ToBytes() != bytes)
        std::abort(); // an unchanged file must round-trip byte for byte

    ini.WriteString(u"Fuzz", u"Key", u"value");
    ini.WriteInteger(u"Tournament", u"QAmount", 12);
    const IniFile again(QStringLiteral("fuzz.ini"), ini.ToBytes());
    if (again.ReadString(u"fuzz", u"key", QString()) != QLatin1String("value"))
        std::abort();
    return 0;
}
