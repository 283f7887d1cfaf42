/*
 * Computes signed CRC-32 values: byte buffers and UTF-8 text go through zlib here, while the
 * second text checksum hands the raw UTF-16 units to the wire routine.
 */
#include "core/crc.h"

#include <zlib.h>

#include "core/signed_crc32.h"

namespace qm {

qint32 ComputeBufferCrc32(const char* bytes, qsizetype size)
{
    uLong crc = crc32_z(0L, Z_NULL, 0);
    // Null or empty input keeps the starting value, 0.
    if (bytes && size > 0) crc = crc32_z(crc, reinterpret_cast<const Bytef*>(bytes), size_t(size));
    return qint32(quint32(crc));
}

qint32 TextCrc32(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return utf8.isEmpty() ? 0 : ComputeBufferCrc32(utf8);
}

qint32 ComputeTextChecksum(const QString& text)
{
    return wire::SignedCrc32(reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size()));
}

}  // namespace qm
