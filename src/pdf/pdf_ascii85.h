#pragma once

#include "pdf/pdf_state.h"

namespace qm {

// Replaces the buffer's bytes by their ASCII base-85 text, broken into lines
// of `lineLength` characters (0 = one line), ended by "~>". Returns 1, or 0
// with the buffer unchanged when it is empty or no memory can be had.
int PdfAscii85Encode(PdfByteBuffer& buffer, int lineLength);

}  // namespace qm
