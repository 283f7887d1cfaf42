#pragma once

#include "pdf/pdf_state.h"

namespace qm {

// Makes the buffer hold at least `size` bytes, its capacity rounded up to a
// multiple of 2,048. On failure (also for size 0) sets status 18 and keeps the
// buffer as it was. Returns 1 or 0.
int PdfBufferReserve(PdfDocument& doc, PdfByteBuffer& buffer, qint64 size);
// Appends the text one byte per character; characters from 256 up are dropped.
// Grows to the smallest multiple of 2,048 that fits (linear, not geometric).
int PdfBufferAppend(PdfDocument& doc, PdfByteBuffer& buffer, const QString& text);
// The same with one line feed behind the text, appended as one piece.
int PdfBufferAppendLine(PdfDocument& doc, PdfByteBuffer& buffer, const QString& text);
// Appends the used bytes of `source`.
int PdfBufferAppendBytes(PdfDocument& doc, PdfByteBuffer& buffer, const PdfByteBuffer& source);
int PdfBufferAppendBytes(PdfDocument& doc, PdfByteBuffer& buffer, const unsigned char* bytes, qint64 count);

// Zero-filled memory for the writer's scratch areas and encoded data, under the
// test limits of pdfMemoryLimit; null for 0 bytes or when none can be had.
// Release with std::free.
unsigned char* PdfAllocate(qint64 size);

}  // namespace qm
