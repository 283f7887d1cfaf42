#include "app/printing_hooks.h"

#include <QString>

#include "app/support_links.h"
#include "editor/preview_window.h"
#include "handlers/dispatch_tables.h"
#include "toolkit/events.h"
#include "ui/main_window_controls.h"

namespace qm {

void InstallPrintingHooks() {
    ConnectPreviewWindow();
    // Pages back and on (209, 210) and the other controls are rows of the
    // dispatcher's table; the help button needs the app's help links.
    SetControlRow(kPreviewHelpButton, kPreviewHelpButton, [](const tk::Event& event) {
        if (event.kind == tk::kEventControl && event.subtype == tk::kSubClick) OpenHelpTopic(QString());
    });
}

}  // namespace qm
