// The results document on A4 pages, through Qt Gui: a PDF's bytes, or a printer's pages.
#pragma once

#include "Results.h"

#include <functional>

class QPagedPaintDevice;

namespace Results {

// Reports the pages drawn so far and the pages in all; false stops the drawing.
using Progress = std::function<bool(int done, int total)>;

// Draws the document on A4 pages of `device` (a PDF writer or a printer): landscape when the
// grid needs it, the heading row repeated on each page, pages numbered "стр. 1 из 3", the grid
// in blocks of questions as wide as a page. Returns false when the device would not paint or
// the progress stopped it.
bool Paint(const Document& doc, QPagedPaintDevice& device, const Progress& progress = {});

// The PDF's bytes.
QByteArray Pdf(const Document& doc, const Progress& progress = {});

} // namespace Results
