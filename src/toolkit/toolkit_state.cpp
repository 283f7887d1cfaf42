// Puts the window layer back as it was before any window opened.
#include "toolkit/toolkit_state.h"

#include "toolkit/base_state.h"
#include "toolkit/requesters.h"
#include "toolkit/threads.h"
#include "toolkit/windows.h"

#include <QApplication>
#include <QWidget>

namespace tk {

void ResetToolkitState() {
    AssertUiThread("tk::ResetToolkitState");
    // What lives inside windows goes first, while its windows still exist.
    detail::ResetPopupState();
    detail::ResetSlateState();
    detail::ResetStatusBarState();
    CloseAllWindows();
    detail::ResetTimerState();
    // No callback of the finished run may see what closing sets off.
    detail::ResetEventState();
    if (qApp != nullptr) {
        // A requester or window made outside the tables would keep focus and
        // stay the active window.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible()) widget->close();
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    detail::ResetEventState();
    detail::ResetRegistryState();
    detail::ResetControlState();
    detail::ResetShortcutState();
    detail::ResetPrintState();
    // Again, once no window draws into them any more.
    detail::ResetFontState();
    detail::ResetImageState();
    detail::ResetClipboardState();
    requesterScript.reset();
}

}  // namespace tk
