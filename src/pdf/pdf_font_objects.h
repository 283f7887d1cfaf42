#pragma once

namespace qm {

struct PdfDocument;

// Writes the font programs of `fontFiles` and the objects of every font in
// `fonts`, giving each its objectNumber, and releases the programs and
// character-to-glyph maps. Runs once per finished document with state 1.
// Returns 0.
int PdfPutFonts(PdfDocument& doc);

}  // namespace qm
