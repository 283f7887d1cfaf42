#include "app/event_routes.h"

#include "app/main_window_calls.h"
#include "handlers/event_dispatch.h"

namespace qm {

void AddMenuRoute(int menu, EventHandler handler) { SetMenuRow(menu, menu, std::move(handler)); }

void AddControlRoute(EventRoute route) { AddControlFallback(std::move(route)); }

void ClearEventRoutes() { ResetDispatchTables(); }

void InstallEventRoutes() {
    mainWindowCalls.handleMenuEvent = HandleMenuEvent;
    mainWindowCalls.handleControlEvent = HandleControlEvent;
    mainWindowCalls.handleDropEvent = HandleDropEvent;
}

}  // namespace qm
