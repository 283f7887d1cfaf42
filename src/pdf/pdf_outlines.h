#pragma once

#include <QString>

namespace qm {

struct PdfDocument;

// Appends an outline entry pointing at the current page; y -1 = the current y.
int PdfAddOutline(PdfDocument& doc, const QString& title, int level, float y);

// Hooks (see InitPdfWriter).
void PdfOutlines(PdfDocument& doc);         // object hook: links the entries and writes them and the root
void PdfCatalogOutlines(PdfDocument& doc);  // catalog hook: /Outlines and /PageMode
void PdfClearOutlines(PdfDocument& doc);    // document-end hook

}  // namespace qm
