// The byte rules that the tournament file's index, writer and name check share.
#pragma once

#include <QByteArrayView>
#include <array>

namespace TourBytes {

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

inline QByteArrayView Trimmed(QByteArrayView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

// Each byte's character folded as Qt folds it, so that names compare as they do in the INI
// layer. Characters outside the code page fold the same way for the writer's section names.
const std::array<char16_t, 256>& FoldedChars();

bool SameName(QByteArrayView a, QByteArrayView b);

} // namespace TourBytes
