#pragma once

#include "pdf/pdf_state.h"

namespace qm {

// Makes a standard font current: family "Courier", "Helvetica" (or "Arial"),
// "Times", "Symbol" or "ZapfDingbats" (anything else is drawn as Courier);
// style any of "B", "I" and "U" in any case and order; size in points. An
// empty family keeps the current one and size 0 the current size. The font
// is added to the document on first use, and the selection is written into
// the open page unless nothing changed. Returns 0.
int PdfSetFont(PdfDocument& doc, const QString& family, const QString& style, int size);
// Appends the standard font for family + style under `key` and makes it the
// current record.
void PdfAddCoreFont(PdfDocument& doc, const QString& family, const QString& style, const QString& key);
// The record of `fonts` in use, or null when no font has been selected.
PdfFont* PdfCurrentFont(PdfDocument& doc);

}  // namespace qm
