// The conversion of a tournament file to text, free of any window so that it can be tested and
// timed on its own.
#pragma once

#include "Exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Raised when the output file would be the tournament file itself: writing it would destroy
// the file being converted.
class ESameFile : public Exception {
public:
    ESameFile();
};

// The text form of a tournament file's bytes: three header lines, then one line per team (name,
// marks, in-tour count, total, rating) joined by `separator`; CR LF after every line. Values
// keep their bytes as stored.
QByteArray TourText(QByteArrayView tour, char separator);

// True when both names lead to one file, through links or other spellings of the path; a name
// that does not exist yet is compared by its folder and file name.
bool SameFile(const QString& a, const QString& b);

// Converts the tournament file `tourPath` into the text file `outPath`, which is replaced as a
// whole only once its text is complete. Raises ESameFile before anything is read or written when
// both names lead to one file, EFileRefused (naming it) when the tournament file is missing,
// unreadable, no regular file or larger than any tournament file, and EInOutError when the
// output cannot be written (any earlier output is then left as it was).
void ConvertTourFile(const QString& tourPath, const QString& outPath, char separator);
