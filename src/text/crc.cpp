/*
 * Takes zlib CRC-32 checksums of raw bytes, of a text's UTF-8 form, or of the low byte of each of
 * its UTF-16 units; empty input gives 0.
 */
#include "text/crc.h"

#include <zlib.h>

namespace qm {

qint32 ComputeBufferCrc32(const char* bytes, qsizetype size)
{
    uLong crc = crc32_z(0L, Z_NULL, 0);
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
    if (text.isEmpty()) return 0;
    QByteArray bytes(text.size(), Qt::Uninitialized);
    // Units above 0xFF lose their high byte, so U+0141 counts as 0x41, the same as "A".
    for (qsizetype i = 0; i < text.size(); ++i) bytes[i] = char(text.at(i).unicode() & 0xff);
    return ComputeBufferCrc32(bytes);
}

}  // namespace qm
