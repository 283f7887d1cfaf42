#pragma once

#include "pdf/pdf_state.h"

namespace qm {

// Called once at start-up, before any document: empties the writer's lists,
// puts the standard hooks into the four hook lists and wires the font
// procedures. Calling it again starts over.
void InitPdfWriter();

void PdfAddObjectHook(PdfHook hook);       // after the resource dictionary, object 2
void PdfAddCatalogHook(PdfHook hook);      // inside the catalog, after its own entries
void PdfAddDocumentEndHook(PdfHook hook);  // after the end-of-file marker
void PdfAddEndPageHook(PdfHook hook);      // when a page ends, before state becomes 1

// Standard hooks besides the outline ones.
void PdfViewerPreferences();  // catalog hook
void PdfCatalogJavaScript();  // catalog hook
void PdfJavaScriptObjects();  // object hook
void PdfEndPageRestore();     // end-of-page hook

}  // namespace qm
