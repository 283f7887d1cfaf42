/*
 * Converts text values to and from their Base64 form; only decoding uses a key, the shared
 * schoolKeyBuffer.
 */
#include "core/server_text.h"

#include <QByteArray>

#include "core/core_state.h"
#include "core/reply_helpers.h"

namespace qm {

QString DecodeServerText(const QString& value)
{
    return DecodeTextValue(value, schoolKeyBuffer);
}

QString EncodeServerText(const QString& text, bool /*encipher*/)
{
    if (text.isEmpty()) return QString();
    // "é" is C3 A9 in UTF-8 and becomes "w6k", its "=" dropped.
    const QByteArray base64 = text.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QString::fromLatin1(base64);
}

}  // namespace qm
