#pragma once

#include <QString>

namespace qm {

struct PdfDocument;

// Colour of the text drawn from now on, components 0 to 255; g = -1 asks for
// the grey r. Text is wrapped in its own colour when that differs from the
// fill colour. Returns 0.
int PdfSetTextColor(PdfDocument& doc, float r, float g, float b);
// Width of the text in the current font: in thousandths of the font size, or
// with `scaled` non-zero in user units. 0 while no font is selected. Linear in
// the text length.
double PdfGetStringWidth(PdfDocument& doc, const QString& text, int scaled);
// Draws one line of text with its baseline starting at (x, y), user units
// with y from the top of the page, in the current font and text colour,
// underlined when the font's style asked for it. Nothing is drawn for an
// empty text or while no font is selected; a line that finds no memory sets
// status 18. Returns 0.
int PdfText(PdfDocument& doc, const QString& text, float x, float y);
// The "re f" line of the underline of the text drawn at (x, y).
QString PdfUnderlineRect(PdfDocument& doc, const QString& text, float x, float y);

}  // namespace qm
