#pragma once

#include <QString>

namespace qm {

// Appends an outline entry pointing at the current page; y -1 = the current y.
int PdfAddOutline(const QString& title, int level, float y);

// Hooks (see InitPdfWriter).
void PdfOutlines();         // object hook: links the entries and writes them and the root
void PdfCatalogOutlines();  // catalog hook: /Outlines and /PageMode
void PdfClearOutlines();    // document-end hook

}  // namespace qm
