#pragma once

#include "pdf/pdf_state.h"

namespace qm {

// Writes the popup notes, every page object with its content stream, and
// object 1, the page tree root. Runs once per document with state 1.
void PdfPutPages(PdfDocument& doc);
// Replaces every occurrence of `alias` in the content bytes by `replacement`
// (one byte per character). Returns 1, or 0 with the content unchanged when
// memory cannot be had. Linear in the content length.
int PdfReplaceAlias(PdfDocument& doc, PdfByteBuffer& content, const QString& alias, const QString& replacement);
// Makes `alias` stand for the total number of pages in every page's content.
void PdfSetPageCountAlias(PdfDocument& doc, const QString& alias);
void PdfSetCompressProcedure(PdfDocument& doc, PdfCompressProcedure procedure);
// A compress procedure over zlib at its default level: the bytes in place as
// a zlib stream, 1; or 0 with them as they were when no memory can be had.
int PdfDeflate(PdfByteBuffer& buffer);

}  // namespace qm
