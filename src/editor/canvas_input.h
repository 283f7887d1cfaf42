#pragma once

// Keyboard and mouse on the page-item canvases. User-interface thread only.

namespace tk {
struct Event;
}

namespace qm {

struct PageItem;

int HandleCanvasKeyboardEvent(const tk::Event& event);
int HandleCanvasMouseEvent(const tk::Event& event);

// A text's size one step larger or smaller (Shift 50, Command 1, else 10;
// both reset it), kept within -100..100, the item refitted; beeps at a
// clamp and to confirm.
void StepTextSize(PageItem& item, int modifiers, bool larger);

}  // namespace qm
