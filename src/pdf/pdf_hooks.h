#pragma once

#include "pdf/pdf_state.h"

namespace qm {

// Readies a document value before its first document is begun: empties its
// lists, puts the standard hooks into its four hook lists and wires the font
// procedures. Calling it again starts over.
void InitPdfWriter(PdfDocument& doc);

void PdfAddObjectHook(PdfDocument& doc, PdfHook hook);       // after the resource dictionary, object 2
void PdfAddCatalogHook(PdfDocument& doc, PdfHook hook);      // inside the catalog, after its own entries
void PdfAddDocumentEndHook(PdfDocument& doc, PdfHook hook);  // after the end-of-file marker
void PdfAddEndPageHook(PdfDocument& doc, PdfHook hook);      // when a page ends, before state becomes 1

// Standard hooks besides the outline ones.
void PdfViewerPreferences(PdfDocument& doc);  // catalog hook
void PdfCatalogJavaScript(PdfDocument& doc);  // catalog hook
void PdfJavaScriptObjects(PdfDocument& doc);  // object hook
void PdfEndPageRestore(PdfDocument& doc);     // end-of-page hook

}  // namespace qm
