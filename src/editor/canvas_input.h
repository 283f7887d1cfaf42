#pragma once

// Keyboard and mouse on the page-item canvases. User-interface thread only.

namespace tk {
struct Event;
}

namespace qm {

int HandleCanvasKeyboardEvent(const tk::Event& event);
int HandleCanvasMouseEvent(const tk::Event& event);

}  // namespace qm
