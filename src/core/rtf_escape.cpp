/*
 * Turns text into pure ASCII for RTF, one UTF-16 unit at a time.
 */
#include "core/rtf_escape.h"

namespace qm {

QString EscapeRtfUnicode(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 128) {
            out.append(c);
            continue;
        }
        out.append(QLatin1String("\\u"));
        // The cast wraps units from 0x8000 up: U+20AC gives 8364, U+FFFD gives -3.
        out.append(QString::number(qint16(unit)));
        out.append(QLatin1String("\\'3f"));
    }
    return out;
}

}  // namespace qm
