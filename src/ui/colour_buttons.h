#pragma once

// Colour buttons: a canvas that shows a colour swatch beside the colour icon
// and keeps the colour as its data value, the one place it is written.

#include <QtGlobal>

namespace qm {

// Paints canvas `control` (w by h): the colour over its left w - h points,
// the colour icon in the h by h square at the right, dark outlines round
// both and a white frame inside each; then stores the colour (0xBBGGRR) as
// the control's data. Nothing for a missing control or a canvas that cannot
// be drawn on. Returns 0.
int DrawColourButton(int control, quint32 colour);

}  // namespace qm
