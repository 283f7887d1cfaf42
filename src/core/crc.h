#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// CRC-32 (ISO-HDLC, as zlib computes it) of `size` bytes, reinterpreted as a
// signed 32-bit number: values of 2^31 and more come out negative.
qint32 ComputeBufferCrc32(const char* bytes, qsizetype size);
inline qint32 ComputeBufferCrc32(const QByteArray& bytes) { return ComputeBufferCrc32(bytes.constData(), bytes.size()); }

// The signed CRC-32 of the text's UTF-8 bytes; 0 for the empty text.
qint32 TextCrc32(const QString& text);

// The signed CRC-32 of the text's UTF-16 units up to 0xFF, one byte each in
// order, followed by a zero byte for every wider unit (core/signed_crc32.h,
// shared with the stand-in); 0 for the empty text. The image and paragraph
// checksums.
qint32 ComputeTextChecksum(const QString& text);

}  // namespace qm
