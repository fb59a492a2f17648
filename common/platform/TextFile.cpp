// Text-file output collected in memory; the platform's file calls (TextFilePosix.cpp or
// TextFileWin.cpp) put it on disk in one step.
#include "TextFile.h"

#include "CodePage.h"
#include "Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

TextFile::TextFile(QString path) : path_(std::move(path)) {}

TextFile::~TextFile() = default;

void TextFile::Write(QStringView text) {
    data_.append(CodePage::Encode(text));
}

void TextFile::WriteLn(QStringView text) {
    Write(text);
    data_.append("\r\n", 2);
}

void TextFile::Close() {
    Replace(path_, data_);
}

QString TextFile::ResolvedPath(const QString& name) {
    const QFileInfo info(name);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString dir = info.absoluteDir().canonicalPath();
    if (!dir.isEmpty())
        return dir + u'/' + info.fileName();
    return QDir::cleanPath(info.absoluteFilePath());
}

QByteArray TextFile::ReadAll(const QString& path) {
    // Only regular files: a device or a pipe could feed bytes forever.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

namespace {

EFileRefused tooLarge(const QString& path, qint64 size, qint64 maxBytes) {
    return EFileRefused(QStringLiteral("Файл «%1» не прочитан: его размер %2 байт, а такие файлы "
                                       "не бывают больше %3 байт")
                            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))
                            .arg(size)
                            .arg(maxBytes));
}

} // namespace

bool TextFile::MayRead(const QString& path, qint64 maxBytes) {
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    if (!info.isFile())
        throw EFileRefused(QStringLiteral("«%1» не прочитан: это не файл")
                               .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
    if (info.size() > maxBytes)
        throw tooLarge(path, info.size(), maxBytes);
    return true;
}

QByteArray TextFile::ReadAll(const QString& path, qint64 maxBytes) {
    if (!MayRead(path, maxBytes))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A buffer for the size the file has, not for the limit; the file may have grown since it
    // was looked at, and never more than the limit is read.
    const qint64 expected = std::min(file.size(), maxBytes);
    QByteArray bytes = file.read(expected + 1);
    if (bytes.size() > expected)
        bytes += file.read(maxBytes + 1 - bytes.size());
    if (bytes.size() > maxBytes)
        throw tooLarge(path, std::max(file.size(), qint64(bytes.size())), maxBytes);
    return bytes;
}
