#include "core/markers.h"

namespace qm {

namespace {

constexpr qsizetype kLongestMarkerSpan = 24;  // "]" position minus "[" position

void UnwrapMarkers(QString& text, QStringView opening)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(opening, from);
        if (open < 0) return;
        const qsizetype close = text.indexOf(QLatin1Char(']'), open + 2);
        if (close < 0) return;
        if (close - open <= kLongestMarkerSpan) {
            text.remove(close, 1);
            text.remove(open, 2);
            from = close - 2;
        } else {
            from = close + 1;
        }
    }
}

}  // namespace

QString StripMarkers(const QString& text)
{
    if (!text.contains(QLatin1Char('['))) return text;
    QString out = text;
    UnwrapMarkers(out, u"[?");
    UnwrapMarkers(out, u"[!");
    return out;
}

}  // namespace qm
