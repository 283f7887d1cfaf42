#include "app/editing_hooks.h"

#include "app/event_routes.h"
#include "editor/canvas_input.h"
#include "editor/editor_area.h"
#include "editor/state.h"
#include "editor/text_insertion.h"
#include "editor/undo_redo.h"
#include "toolkit/events.h"

namespace qm {

void InstallEditingHooks() {
    // Undo and redo, and the word correction that leaving a word asks for.
    AddMenuRoute(202, [](const tk::Event&) { UndoLastEdit(); });
    AddMenuRoute(203, [](const tk::Event&) { RedoLastEdit(); });
    editorHooks.autoCorrectWordAtCaret = [] { AutoCorrectWordAtCaret(); };

    // The page items' canvases: the five mouse kinds to the mouse handler,
    // every other kind (keys, typing, wheel, pointer entry, focus) to the keyboard.
    AddControlRoute([](const tk::Event& event) {
        if (event.kind != tk::kEventControl || PageItemOfCanvas(event.control) == nullptr) return false;
        switch (event.subtype) {
        case tk::kSubLeftDown:
        case tk::kSubMouseMove:
        case tk::kSubLeftUp:
        case tk::kSubClick:
        case tk::kSubRightClick: HandleCanvasMouseEvent(event); break;
        default: HandleCanvasKeyboardEvent(event); break;
        }
        return true;
    });
}

}  // namespace qm
