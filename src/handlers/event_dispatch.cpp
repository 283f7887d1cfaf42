#include "handlers/event_dispatch.h"

#include "editor/canvas_input.h"
#include "editor/editor_area.h"
#include "handlers/dispatch_tables.h"
#include "handlers/focus_help.h"
#include "toolkit/events.h"

namespace qm {

namespace {

// The page items' canvases have numbers of their own, outside every block:
// the five mouse kinds go to the mouse handler, every other kind (keys,
// typing, wheel, pointer entry, focus) to the keyboard.
bool HandlePageCanvasEvent(const tk::Event& event) {
    if (PageItemOfCanvas(event.control) == nullptr) return false;
    switch (event.subtype) {
    case tk::kSubLeftDown:
    case tk::kSubMouseMove:
    case tk::kSubLeftUp:
    case tk::kSubClick:
    case tk::kSubRightClick: HandleCanvasMouseEvent(event); break;
    default: HandleCanvasKeyboardEvent(event); break;
    }
    return true;
}

}  // namespace

void HandleMenuEvent(const tk::Event& event) {
    if (const DispatchHandler* handler = MenuHandlerOf(event.menu)) (*handler)(event);
}

void HandleControlEvent(const tk::Event& event) {
    ShowFocusHelp(event);
    if (HandlePageCanvasEvent(event)) return;
    if (!ControlRowTakes(event)) return;
    if (const DispatchHandler* handler = ControlHandlerOf(event.control)) {
        const int before = tk::SetActingControl(event.control);
        (*handler)(event);
        tk::SetActingControl(before);
        return;
    }
    RunControlFallbacks(event);
}

void HandleDropEvent(const tk::Event& event) {
    if (const DispatchHandler* handler = DropHandlerOf(event.control)) (*handler)(event);
}

}  // namespace qm
