#pragma once

namespace qm {

// Writes the font programs of pdfFontFileList and the objects of every font in
// pdfFontList, giving each its objectNumber, and releases the programs and
// character-to-glyph maps. Runs once per finished document with state 1.
// Returns 0.
int PdfPutFonts();

}  // namespace qm
