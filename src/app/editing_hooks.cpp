#include "app/editing_hooks.h"

#include "editor/state.h"
#include "editor/text_insertion.h"

namespace qm {

void InstallEditingHooks() {
    // Undo, redo and the page items' canvases are rows of the dispatcher's
    // table; the word correction that leaving a word asks for is wired here.
    editorHooks.autoCorrectWordAtCaret = [] { AutoCorrectWordAtCaret(); };
}

}  // namespace qm
