#pragma once

#include "pdf/pdf_state.h"

namespace qm {

// Appends the text and a line feed to the open page's content (state 2), else
// to the document buffer.
void PdfOut(PdfDocument& doc, const QString& text);
// The same for bytes: the used bytes of `bytes`, then a line feed.
int PdfOutBytes(PdfDocument& doc, const PdfByteBuffer& bytes);
// Gives out the next object number, records its offset and writes "n 0 obj".
void PdfNewObject(PdfDocument& doc);
int PdfObjectCount(PdfDocument& doc);
float PdfGetScale(PdfDocument& doc);
int PdfGetStatus(PdfDocument& doc);

// Fixed-point text with exactly `decimals` digits after ".", rounded to nearest
// (exact ties to even); both zeros give positive zero, a non-finite value 0.
QString PdfNumber(int decimals, float value);
// "(" + PdfEscape(text) + ")".
QString PdfTextString(const QString& text);
// Escapes the characters a literal string cannot hold; 128 to 511 become octal.
QString PdfEscape(const QString& text);
// Octal digits of a code without leading zeros, "0" for 0.
QString PdfOctalDigits(int code);
// The text as a PDF name body (after the "/"): delimiters, blanks, "#" and
// bytes outside 33..126 written as #xx of their UTF-8 bytes.
QString PdfNameText(const QString& text);
// Writes "stream", the bytes, a line feed and "endstream".
void PdfStream(PdfDocument& doc, const PdfByteBuffer& source);
// The same, taking the bytes over: between pages they are not copied but
// written from their own buffer when the document is saved.
void PdfStreamInPlace(PdfDocument& doc, PdfByteBuffer& source);
// Bytes of the document so far: its buffer and the streams kept beside it.
qint64 PdfDocumentLength(const PdfDocument& doc);
// Drops the document's bytes.
void PdfReleaseDocumentBytes(PdfDocument& doc);

}  // namespace qm
