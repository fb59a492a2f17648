// Tournament file to text: reading through the INI layer, writing the bytes in one piece.
#include "TourToText.h"

#include "CodePage.h"
#include "IniFile.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

ESameFile::ESameFile()
    : Exception(QStringLiteral("Выходной файл совпадает с файлом турнира. "
                               "Задайте другое имя выходного файла")) {}

namespace {

// Values decode one byte to one character, so encoding gives back the bytes as stored.
void append(QByteArray& out, QStringView value) {
    CodePage::AppendEncoded(out, value);
}

void appendValue(QByteArray& out, const IniFile& tour, QStringView section, QStringView key,
                 QStringView def) {
    QStringView value;
    append(out, tour.ReadValue(section, key, value) ? value : def);
}

// The path as it would be reached: links and "." or ".." resolved, for the file itself when
// it exists, else for its folder.
QString resolvedPath(const QString& name) {
    const QFileInfo info(name);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString dir = info.absoluteDir().canonicalPath();
    if (!dir.isEmpty())
        return dir + u'/' + info.fileName();
    return QDir::cleanPath(info.absoluteFilePath());
}

} // namespace

QByteArray TourText(const IniFile& tour, char separator) {
    static const QString error = QStringLiteral("ERROR");
    static const QString zero = QStringLiteral("0");
    const QString tournament = QStringLiteral("Tournament");

    QByteArray out;
    for (const QStringView key : {u"Name", u"Complementary", u"Link"}) {
        append(out, tour.ReadString(tournament, key, error));
        out.append("\r\n");
    }
    // Counts are 8-bit: a stored count keeps its low 8 bits.
    const auto teams = static_cast<quint8>(tour.ReadInteger(tournament, u"ComAmount", 0));
    const auto questions = static_cast<quint8>(tour.ReadInteger(tournament, u"QAmount", 0));

    QStringList questionKeys;
    for (int j = 1; j <= questions; ++j)
        questionKeys << QString::number(j);

    for (int i = 1; i <= teams; ++i) {
        const QString name = tour.ReadString(u"Commands", QString::number(i), error);
        append(out, name);
        for (const QString& key : std::as_const(questionKeys)) {
            out.append(separator);
            appendValue(out, tour, name, key, zero);
        }
        for (const QStringView key : {u"Amount", u"AllAmount", u"Rating"}) {
            out.append(separator);
            appendValue(out, tour, name, key, zero);
        }
        out.append("\r\n");
    }
    return out;
}

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return resolvedPath(a) == resolvedPath(b);
}

void ConvertTourFile(const QString& tourPath, const QString& outPath, char separator) {
    if (SameFile(tourPath, outPath))
        throw ESameFile();
    const IniFile tour(tourPath);
    TextFile::Replace(outPath, TourText(tour, separator));
}
