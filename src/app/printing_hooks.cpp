#include "app/printing_hooks.h"

#include <QString>

#include "app/event_routes.h"
#include "app/support_links.h"
#include "editor/preview_window.h"
#include "toolkit/events.h"
#include "ui/main_window_controls.h"

namespace qm {

void InstallPrintingHooks() {
    ConnectPreviewWindow();
    for (const int menu : {kPreviewPageBackMenu, kPreviewPageOnMenu})
        AddMenuRoute(menu, [](const tk::Event& event) { HandlePreviewMenuEvent(event); });
    AddControlRoute([](const tk::Event& event) {
        if (event.window != kPreviewWindow) return false;
        if (event.control == kPreviewHelpButton && event.kind == tk::kEventControl &&
            event.subtype == tk::kSubClick) {
            OpenHelpTopic(QString());
            return true;
        }
        return HandlePreviewControlEvent(event);
    });
}

}  // namespace qm
