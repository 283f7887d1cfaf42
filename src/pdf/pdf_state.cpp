/*
 * Empties the lists that belong to one document, leaving its hooks in place, and lifts the
 * allocation limits that tests set.
 */
#include "pdf/pdf_state.h"

namespace qm {

void ResetPdfDocumentLists(PdfDocument& doc) {
    doc.pages.clear();
    doc.images.clear();
    doc.fonts.clear();
    doc.fontFiles.clear();
    doc.embeddedFiles.clear();
    doc.objectOffsets.clear();
    doc.annotations.clear();
    doc.outlines.clear();
    doc.outlineLevelLast.clear();
}

void ResetPdfState() {
    pdfMemoryLimit.reset();
}

}  // namespace qm
