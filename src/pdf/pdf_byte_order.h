#pragma once

// Byte order of the image headers and font tables, all big-endian.

#include <QtGlobal>

namespace qm {

// The unsigned value of the four bytes at `at`, most significant first. The
// caller makes sure four bytes are there.
inline quint32 PdfReadBigEndian32(const unsigned char* at) {
    return quint32(at[0]) << 24 | quint32(at[1]) << 16 | quint32(at[2]) << 8 | quint32(at[3]);
}

inline quint32 PdfSwapBytes32(quint32 value) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// Signed, as the text and font code store it; mask with 0xFFFF for the
// unsigned value.
inline qint16 PdfSwapBytes16(quint16 value) {
    return qint16(quint16((value >> 8) | (value << 8)));
}

}  // namespace qm
