#pragma once

// Menu commands and control events routed to the parts that serve them,
// until the main window's one dispatcher takes them over. Each part adds its
// routes at start-up; the main loop's call table reaches them.

#include <functional>

namespace tk {
struct Event;
}

namespace qm {

using EventHandler = std::function<void(const tk::Event&)>;
// Serves the event and returns true, or returns false to let the next try.
using EventRoute = std::function<bool(const tk::Event&)>;

// The handler of one menu number (a later one replaces an earlier).
void AddMenuRoute(int menu, EventHandler handler);
// Control routes are tried in the order they were added; a main-window
// control event that none serves goes to the splitters, as before.
void AddControlRoute(EventRoute route);
// Points the call table's menu and control entries at the routes.
void InstallEventRoutes();
// Forgets every route (tests).
void ClearEventRoutes();

}  // namespace qm
