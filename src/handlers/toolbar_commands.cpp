#include "handlers/toolbar_commands.h"

#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "ui/toolbars.h"

namespace qm {

namespace {
constexpr int kToolbarMainWindowNumber = 7;
constexpr qint32 kMenuNumberMask = 0xFFF;
}  // namespace

void PostToolbarCommand(qint32 command, ToolbarKind toolbar, int modifiers, int popupX, int popupY) {
    if (command < 0) return;
    if ((command & kToolbarMenuCommand) == 0) {
        tk::ShowPopup(command, kToolbarMainWindowNumber, popupX, popupY);
        return;
    }
    const int menu = command & kMenuNumberMask;
    if (toolbar == ToolbarKind::Editor) tk::PostEvent(kToolbarMainWindowNumber, menu, kEditorToolbarEventType, modifiers);
    else tk::PostEvent(kToolbarMainWindowNumber, menu);
}

}  // namespace qm
