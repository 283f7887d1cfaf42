#pragma once

// The app's way into the dispatcher's tables (handlers/dispatch_tables.h):
// a menu number gets its handler, a window without a row of its own yet gets
// a control route. The main loop's call table reaches the dispatcher.

#include <functional>

#include "handlers/dispatch_tables.h"

namespace tk {
struct Event;
}

namespace qm {

using EventHandler = DispatchHandler;
// Serves the event and returns true, or returns false to let the next try.
using EventRoute = DispatchRoute;

// The handler of one menu number (a later one replaces an earlier).
void AddMenuRoute(int menu, EventHandler handler);
// Control routes are tried in the order they were added, for controls whose
// number has no handler in the dispatcher's table.
void AddControlRoute(EventRoute route);
// Points the call table's menu, control and drop entries at the dispatcher.
void InstallEventRoutes();
// Back to the dispatcher's built-in rows, forgetting every route (tests).
void ClearEventRoutes();

}  // namespace qm
