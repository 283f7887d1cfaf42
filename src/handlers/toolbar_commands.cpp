/*
 * Tells a menu command from a popup number by one bit and passes the click on to the main window:
 * 0x10B7 posts menu 183 (0xB7).
 */
#include "handlers/toolbar_commands.h"

#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "ui/toolbars.h"
#include "ui/window_numbers.h"

namespace qm {

namespace {
constexpr qint32 kMenuNumberMask = 0xFFF;
}  // namespace

void PostToolbarCommand(qint32 command, ToolbarKind toolbar, int modifiers, int popupX, int popupY) {
    // Must come first: -1 has every bit set and would pass as a menu command.
    if (command < 0) return;
    if ((command & kToolbarMenuCommand) == 0) {
        tk::ShowPopup(command, kMainWindow, popupX, popupY);
        return;
    }
    const int menu = command & kMenuNumberMask;
    if (toolbar == ToolbarKind::Editor) tk::PostEvent(kMainWindow, menu, kEditorToolbarEventType, modifiers);
    else tk::PostEvent(kMainWindow, menu);
}

}  // namespace qm
