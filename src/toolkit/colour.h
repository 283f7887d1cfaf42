#pragma once

#include <QtGlobal>

class QColor;

namespace tk {

// The program keeps colours as 0xBBGGRR (blue in the high byte); with
// withAlpha the top byte is the alpha (0xAABBGGRR, 0 = transparent).
QColor ToQColor(quint32 bgr, bool withAlpha = false);

// The reverse of ToQColor: 0xBBGGRR, or 0xAABBGGRR with withAlpha.
quint32 FromQColor(const QColor& colour, bool withAlpha = false);

}  // namespace tk
