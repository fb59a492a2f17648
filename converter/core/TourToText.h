// The conversion of a tournament file to text, free of any window so that it can be tested and
// timed on its own.
#pragma once

#include "Exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <vector>

namespace TourFormat {
class Index;
}

// Raised when the output file would be the tournament file itself: writing it would destroy
// the file being converted.
class ESameFile : public Exception {
public:
    ESameFile();
};

// The text form of a tournament file's bytes: three header lines, then one line per team (name,
// marks, in-tour count, total, rating) joined by `separator`; CR LF after every line. Values
// keep their bytes as stored; a UTF-8 file's values are written in Windows-1251.
QByteArray TourText(QByteArrayView tour, char separator);
QByteArray TourText(const TourFormat::Index& tour, char separator);

// Converts the tournament file `tourPath` into the text file `outPath`, which is replaced as a
// whole only once its text is complete. Raises ESameFile before anything is read or written when
// both names lead to one file, EFileRefused (naming it) when the tournament file is missing,
// unreadable, no regular file or larger than any tournament file, and EInOutError when the
// output cannot be written (any earlier output is then left as it was).
// When teams listed in the file have no section of their own (a file cut off early), `goOn` is
// asked first with their names and the number of teams listed; when it answers false nothing is
// written and false is returned. Without `goOn` such a file is converted as it is.
using IncompleteFileQuestion =
    std::function<bool(const std::vector<QString>& names, int teamCount)>;
bool ConvertTourFile(const QString& tourPath, const QString& outPath, char separator,
                     const IncompleteFileQuestion& goOn = {});
