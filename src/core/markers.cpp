#include "core/markers.h"

namespace qm {

namespace {

constexpr qsizetype kLongestMarkerSpan = 24;  // "]" position minus "[" position

// One pass: unwrapped text is copied out and never searched again, so the
// search goes on in the untouched rest of the text.
QString UnwrapMarkers(const QString& text, QStringView opening)
{
    QString out;
    qsizetype copied = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(opening, from);
        if (open < 0) break;
        const qsizetype close = text.indexOf(QLatin1Char(']'), open + 2);
        if (close < 0) break;
        if (close - open <= kLongestMarkerSpan) {
            if (out.isEmpty()) out.reserve(text.size());
            out.append(QStringView(text).mid(copied, open - copied));
            out.append(QStringView(text).mid(open + 2, close - open - 2));
            copied = close + 1;
        }
        from = close + 1;
    }
    if (copied == 0) return text;
    out.append(QStringView(text).mid(copied));
    return out;
}

}  // namespace

QString StripMarkers(const QString& text)
{
    if (!text.contains(QLatin1Char('['))) return text;
    return UnwrapMarkers(UnwrapMarkers(text, u"[?"), u"[!");
}

}  // namespace qm
