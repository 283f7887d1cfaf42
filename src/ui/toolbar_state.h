#pragma once

// What the three drawn toolbars remember between drawings (toolbars.cpp).
// The button lists themselves are globalContainers' mainToolbarItems,
// editorToolbarItems and studentToolbarItems.

#include <QtGlobal>

namespace qm {

// The canvas size and hovered item (from 1; 0 = none) of a toolbar's last
// drawing. A width of -1 matches no canvas, so the first drawing paints.
struct ToolbarLastDrawing {
    int width = -1;
    int height = -1;
    int hovered = 0;
};

struct ToolbarState {
    ToolbarLastDrawing mainDrawing;
    ToolbarLastDrawing editorDrawing;
    ToolbarLastDrawing studentDrawing;
    qint32 assessmentIconImage = 0;  // header icon of the assessment window
    void reset() { *this = ToolbarState(); }
};
inline ToolbarState toolbarState;

}  // namespace qm
