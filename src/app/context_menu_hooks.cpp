#include "app/context_menu_hooks.h"

#include "editor/canvas_mouse_state.h"
#include "editor/context_menus.h"

namespace qm {

void InstallContextMenuHooks() {
    canvasMouseHooks.textContextMenu = ShowTextContextMenu;
    canvasMouseHooks.gridContextMenu = ShowGridContextMenu;
    canvasMouseHooks.gradeMenu = ShowGradeMenu;
    // The menu tells ability words from rewriting actions by the text itself.
    canvasMouseHooks.aiMenu = [](PageItem& item, int) { ShowAiActionMenu(item); };
}

}  // namespace qm
