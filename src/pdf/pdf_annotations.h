#pragma once

#include "pdf/pdf_state.h"

namespace qm {

// Appends an annotation record and returns its number (1-based), the number
// that an image placement's link refers to.
int PdfAddAnnotation(PdfDocument& doc, const PdfAnnotation& annotation);
// Writes the popup and note objects of every kind-4 annotation (before the pages).
void PdfPutPopupNotes(PdfDocument& doc);
// The /Annots entries of page `page` (1-based), each ending with a line feed.
// `firstPageObject` is the object number of page 1; page k is that + 2(k-1).
QString PdfAnnotationEntries(PdfDocument& doc, int page, int firstPageObject);

}  // namespace qm
