#include "app/event_routes.h"

#include "app/main_loop.h"
#include "app/main_window_calls.h"
#include "toolkit/events.h"
#include "ui/window_state.h"

#include <QHash>
#include <QList>

namespace qm {
namespace {

struct Routes {
    QHash<int, EventHandler> menus;
    QList<EventRoute> controls;
};
Routes& routes() {
    static Routes table;
    return table;
}

}  // namespace

void AddMenuRoute(int menu, EventHandler handler) { routes().menus.insert(menu, std::move(handler)); }

void AddControlRoute(EventRoute route) { routes().controls.append(std::move(route)); }

void ClearEventRoutes() { routes() = Routes(); }

void InstallEventRoutes() {
    mainWindowCalls.handleMenuEvent = [](const tk::Event& event) {
        const auto found = routes().menus.constFind(event.menu);
        if (found != routes().menus.constEnd() && found.value()) found.value()(event);
    };
    mainWindowCalls.handleControlEvent = [](const tk::Event& event) {
        for (const EventRoute& route : std::as_const(routes().controls))
            if (route && route(event)) return;
        if (event.window == kMainWindow) ArrangeSplitterPanes(event.control);
    };
}

}  // namespace qm
