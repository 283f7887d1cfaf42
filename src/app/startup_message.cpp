/*
 * Sends start-up text to a system alert, or to the hook in startupMessages when one is set.
 */
#include "app/startup_message.h"

#include "app/app_state.h"
#include "model/session_state.h"
#include "toolkit/system_alert.h"

namespace qm {

void ShowStartupMessage(const QString& title, const QString& text) {
    if (startupMessages.hook != nullptr) {
        startupMessages.hook(title, text);
        return;
    }
    tk::ShowSystemAlert(title, text);
}

void ShowStartupError(const QString& text) {
    // Only the first ESC splits: "Disk", ESC, "Full" gives title "Disk" and text "Full", and a
    // leading ESC gives an empty title.
    const qsizetype escape = text.indexOf(QChar(27));
    if (escape < 0) {
        ShowStartupMessage(programIdentity.programTitle, text);
        return;
    }
    ShowStartupMessage(text.left(escape), text.mid(escape + 1));
}

}  // namespace qm
