#include "core/crc.h"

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
    // Latin-1 units in order; every wider unit adds a zero byte at the end, so
    // the service computes the same value from the same text.
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype wide = 0;
    for (const QChar c : text) {
        if (c.unicode() <= 0xff) bytes.append(char(c.unicode()));
        else ++wide;
    }
    bytes.append(wide, '\0');
    return ComputeBufferCrc32(bytes);
}

}  // namespace qm
