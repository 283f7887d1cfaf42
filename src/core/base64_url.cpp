/*
 * Encodes bytes as unpadded URL-safe Base64; the QByteArray overload forwards to the pointer one.
 */
#include "core/base64_url.h"

#include <QByteArray>

namespace qm {

QString EncodeBufferBase64Url(const char* data, qint64 count) {
    if (data == nullptr || count <= 0) return QString();
    // Wraps the caller's memory without copying; toBase64 returns its own buffer.
    const QByteArray view = QByteArray::fromRawData(data, qsizetype(count));
    return QString::fromLatin1(view.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString EncodeBufferBase64Url(const QByteArray& bytes) {
    return EncodeBufferBase64Url(bytes.constData(), bytes.size());
}

}  // namespace qm
