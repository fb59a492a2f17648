// The converter's text made key by key through the INI layer: the oracle the converter's
// one-pass reading is checked against, in the tests and in the fuzz target.
#pragma once

#include "CodePage.h"
#include "IniFile.h"

#include <QByteArrayView>
#include <QString>

inline QByteArray TextThroughIni(QByteArrayView bytes, char separator) {
    const IniFile tour(QStringLiteral("oracle.tour"), bytes);
    const QString error = QStringLiteral("ERROR");
    const QString zero = QStringLiteral("0");
    const QString crLf = QStringLiteral("\r\n");
    QString out;
    for (const QStringView key : {u"Name", u"Complementary", u"Link"})
        out += tour.ReadString(u"Tournament", key, error) + crLf;
    const auto teams = static_cast<quint8>(tour.ReadInteger(u"Tournament", u"ComAmount", 0));
    const auto questions = static_cast<quint8>(tour.ReadInteger(u"Tournament", u"QAmount", 0));
    for (int i = 1; i <= teams; ++i) {
        const QString name = tour.ReadString(u"Commands", QString::number(i), error);
        out += name;
        for (int j = 1; j <= questions; ++j)
            out += QLatin1Char(separator) + tour.ReadString(name, QString::number(j), zero);
        for (const QStringView key : {u"Amount", u"AllAmount", u"Rating"})
            out += QLatin1Char(separator) + tour.ReadString(name, key, zero);
        out += crLf;
    }
    return CodePage::Encode(out);
}
