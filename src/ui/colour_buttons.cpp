/*
 * Draws a colour button on its canvas and stores the colour in the control once the drawing has
 * been closed.
 */
#include "ui/colour_buttons.h"

#include "core/icon_numbers.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"

namespace qm {

namespace {

constexpr quint32 kOutlineColour = 0x404040;
constexpr quint32 kInnerFrameColour = 0xFFFFFF;

}  // namespace

int DrawColourButton(int control, quint32 colour) {
    if (!tk::ControlExists(control) || !tk::StartDrawingCanvas(control)) return 0;
    const int w = tk::ControlWidth(control);
    const int h = tk::ControlHeight(control);
    // For a 60 by 20 canvas s is 40: the swatch covers x 0 to 39 and the icon starts at 40.
    const int s = w - h;
    tk::FillBox(0, 0, s, h, colour);
    tk::DrawImageScaled(kColourIcon, s, 0, h, h);
    tk::FrameBox(0, 0, w, h, kOutlineColour);
    tk::FrameBox(s, 0, h, h, kOutlineColour);
    tk::FrameBox(1, 1, s - 1, h - 2, kInnerFrameColour);
    tk::FrameBox(s + 1, 1, h - 2, h - 2, kInnerFrameColour);
    tk::StopDrawing();
    // An early return above leaves the stored colour as it was.
    tk::SetControlData(control, colour);
    return 0;
}

}  // namespace qm
