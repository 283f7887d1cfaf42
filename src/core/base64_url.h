#pragma once

#include <QString>
#include <QtGlobal>

class QByteArray;

namespace qm {

// The bytes as Base64 with the URL alphabet ("-" and "_"), no "=" at the end
// and no line breaks: how pictures and text values travel to the service.
// Empty for a null address or no bytes.
QString EncodeBufferBase64Url(const char* data, qint64 count);
QString EncodeBufferBase64Url(const QByteArray& bytes);

}  // namespace qm
