// The byte rules that the tournament file's index, writer and name check share, beside the
// INI rule's own.
#pragma once

#include "IniScan.h"
#include "TourIndex.h"

#include <QByteArrayView>
#include <array>

namespace TourBytes {

// Each byte's character folded as the INI rule folds it. Characters outside the code page fold
// the same way for the writer's section names.
const std::array<char16_t, 256>& FoldedChars();

// The INI rule's folding on bytes, through TourFormat::FoldTable.
struct FoldBytes {
    const std::array<quint8, 256>* table = &TourFormat::FoldTable();
    quint8 operator()(char c) const { return (*table)[quint8(c)]; }
};

inline bool SameName(QByteArrayView a, QByteArrayView b) {
    return IniScan::SameName(a, b, FoldBytes());
}

} // namespace TourBytes
