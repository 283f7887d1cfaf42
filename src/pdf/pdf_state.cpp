// Puts every global of this folder back to its start value.
#include "pdf/pdf_state.h"

namespace qm {

void ResetPdfDocumentLists() {
    pdfPageList.clear();
    pdfImageList.clear();
    pdfFontList.clear();
    pdfFontFileList.clear();
    pdfEmbeddedFileList.clear();
    pdfObjectOffsets.clear();
    pdfAnnotationList.clear();
    pdfOutlineList.clear();
    pdfOutlineLevelLast.clear();
}

void ResetPdfState() {
    pdfWriter.reset();
    pdfMemoryLimit.reset();
    for (auto* list : {&pdfEndPageHooks, &pdfCatalogHooks, &pdfObjectHooks, &pdfDocumentEndHooks}) list->clear();
    ResetPdfDocumentLists();
}

}  // namespace qm
