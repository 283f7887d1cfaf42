/*
 * Hands the main window's menu, control and drop events to the dispatcher through three entries of
 * the call table.
 */
#include "app/event_routes.h"

#include "app/main_window_calls.h"
#include "handlers/dispatch_tables.h"
#include "handlers/event_dispatch.h"

namespace qm {

void ClearEventRoutes() { ResetDispatchTables(); }

void InstallEventRoutes() {
    mainWindowCalls.handleMenuEvent = HandleMenuEvent;
    mainWindowCalls.handleControlEvent = HandleControlEvent;
    mainWindowCalls.handleDropEvent = HandleDropEvent;
}

}  // namespace qm
