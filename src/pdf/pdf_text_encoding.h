#pragma once

#include "pdf/pdf_state.h"

namespace qm {

// The WinAnsiEncoding code of a character, as the standard fonts declare
// it: ASCII and Latin-1 as they are, the curly quotes, dashes, ellipsis,
// euro, bullet, ligatures and the rest of Windows code page 1252 at 128-159,
// and "?" for a character the encoding lacks.
unsigned char PdfWinAnsiCode(char16_t c);

// True when the current font reads one byte a character in WinAnsiEncoding
// (the two symbol fonts read their own codes; Unicode fonts take two bytes).
bool PdfCurrentFontIsWinAnsi(PdfDocument& doc);

// The text as the writer's one-code-a-character fonts take it: a character
// beyond the first 65,536 (two UTF-16 halves), or a half standing alone,
// becomes one "?". Measuring and writing both read this form.
QString PdfOneCodePerCharacter(const QString& text);

// Fills `buffer` with prefix + the text as a literal-string body + suffix. The
// text, unless forced, is first put in the form above. It is written as
// UTF-16BE after a byte order mark when `force` is 1 or the current font
// takes 2-byte codes, as WinAnsi codes for a font that reads
// them, else (the symbol fonts) as the low byte of each code unit; every byte
// a literal string cannot hold is escaped. Returns 1, or 0 when memory cannot
// be had (buffer then empty).
int PdfEncodeTextLine(PdfDocument& doc, const QString& prefix, const QString& suffix, const QString& text,
                      PdfByteBuffer& buffer, int force);

}  // namespace qm
