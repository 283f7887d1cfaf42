/*
 * Sorts one toolkit event into a verdict for the caller's loop, true to go on and false to end it,
 * and hands a click on the action button to the caller's callback with its context.
 */
#include "exchange/archive_window_events.h"

#include <QString>

#include "net/help_pages.h"
#include "toolkit/windows.h"
#include "ui/timer_dispatch.h"

namespace qm {

bool HandleArchiveWindowEvent(const ArchiveWindowControls& controls, const tk::Event& event, void (*act)(void*),
                              void* context) {
    switch (event.kind) {
    case tk::kEventClose:
        // A close event of another window keeps the loop going.
        return event.window != controls.window;
    case tk::kEventControl:
        if (event.subtype != tk::kSubClick) return true;
        if (event.control == controls.cancelButton) return false;
        if (event.control == controls.helpButton) OpenHelpTopic(QString());
        if (event.control == controls.actionButton) act(context);
        return true;
    case tk::kEventMove:
    case tk::kEventRestore:
        if (event.window == controls.window) tk::ActivateWindow(controls.window);
        return true;
    case tk::kEventTimer:
        OnTimer(event.timer);
        return true;
    default:
        return true;
    }
}

}  // namespace qm
