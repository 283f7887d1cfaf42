/*
 * Converts between QColor and packed colours whose lowest byte is red.
 */
#include "toolkit/colour.h"

#include <QColor>

namespace tk {

// 0x0000FF gives pure red; without withAlpha the top byte is ignored and the colour is opaque.
QColor ToQColor(quint32 bgr, bool withAlpha) {
    const int red = int(bgr & 0xFF);
    const int green = int((bgr >> 8) & 0xFF);
    const int blue = int((bgr >> 16) & 0xFF);
    const int alpha = withAlpha ? int((bgr >> 24) & 0xFF) : 255;
    return QColor(red, green, blue, alpha);
}

quint32 FromQColor(const QColor& colour, bool withAlpha) {
    const QColor rgb = colour.toRgb();
    quint32 value = quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
    if (withAlpha) value |= quint32(rgb.alpha()) << 24;
    return value;
}

}  // namespace tk
