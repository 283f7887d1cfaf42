#pragma once

#include "pdf/pdf_state.h"

namespace qm {

// Fills `buffer` with prefix + the text as a literal-string body + suffix. The
// text is written as UTF-16BE after a byte order mark when `force` is 1 or the
// current font takes 2-byte codes, else as the low byte of each code unit;
// every byte a literal string cannot hold is escaped. Returns 1, or 0 when
// memory cannot be had (buffer then empty).
int PdfEncodeTextLine(const QString& prefix, const QString& suffix, const QString& text,
                      PdfByteBuffer& buffer, int force);

}  // namespace qm
