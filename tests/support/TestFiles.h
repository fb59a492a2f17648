// Text files as the programs and their older copies write them: Windows-1251, CR LF line ends.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Whether the last line has its line end too; files written by hand often lack it.
enum class LastLineEnd { Ended, Open };

// Lines of bytes, each followed by CR LF (for bytes no text encodes to, such as 0x98).
QByteArray CrLfLines(const QList<QByteArray>& lines);

// Lines of text in Windows-1251.
QByteArray Cp1251Lines(const QStringList& lines, LastLineEnd last = LastLineEnd::Ended);

// Replaces the file at `path` with Cp1251Lines(lines, last).
void WriteCp1251Lines(const QString& path, const QStringList& lines,
                      LastLineEnd last = LastLineEnd::Ended);
