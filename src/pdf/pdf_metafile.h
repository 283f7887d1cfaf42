#pragma once

#include "pdf/state.h"

namespace qm {

// Turns a Windows Metafile (after its placeable header) into the content
// stream of a form: `image.data`, the window origin and extent. 1 when the
// stream is not empty, else 0. The metafile records are not read yet, so
// every metafile gives 0.
int PdfConvertWmf(PdfImage& image, const PdfByteBuffer& bytes);

}  // namespace qm
