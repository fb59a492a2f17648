// Text-file output collected in memory; the platform's file calls (TextFilePosix.cpp or
// TextFileWin.cpp) put it on disk in one step.
#include "TextFile.h"

#include "CodePage.h"

#include <QFile>
#include <QFileInfo>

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

QByteArray TextFile::ReadAll(const QString& path) {
    // Only regular files: a device or a pipe could feed bytes forever.
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
