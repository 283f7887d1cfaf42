#pragma once

// Reading an image for the document without decoding it: JPEG and JPEG 2000
// bytes go in as they are, a PNG's compressed image data with its predictor
// parameters. Every reader stays within the bytes it was given; malformed
// input fails with a status instead.

#include "pdf/pdf_state.h"

namespace qm {

// Fills `image` (the record just added to `images`, with name, source,
// sourceSize and index set) from the caller's bytes, or from the file `name`
// when source is null. Returns 1, or 0 with status set (8 no bytes, 9 short
// read, 11 JPEG, 1-6 and 12 PNG, 13 metafile, 14 unknown kind or too short to
// tell, 18 memory) and the record's buffers released. Reads each byte a
// fixed number of times: linear in the image's size.
int PdfLoadImage(PdfDocument& doc, PdfImage& image);

// The same for bytes in hand, told apart by their first four bytes. A JPEG or
// JPEG 2000 image takes `bytes` over; only `bytes.length` bytes are read.
int PdfReadImageBytes(PdfDocument& doc, PdfImage& image, PdfByteBuffer& bytes);

// The frame header of a JPEG: size, precision and colour space by component
// count. On success `image.data` takes over `bytes`. 1 when found, else 0.
int PdfReadJpegHeader(PdfImage& image, PdfByteBuffer& bytes);

// The IHDR values, the PLTE bytes into `image.palette` and the IDAT bytes, in
// file order, into `image.data`. 1, or 0 with status set.
int PdfReadPng(PdfDocument& doc, PdfImage& image, const PdfByteBuffer& bytes);

}  // namespace qm
