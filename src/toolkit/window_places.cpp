// Screen areas and windows' restored places over QScreen and QWidget.

#include "toolkit/window_places.h"

#include "toolkit/registry.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace tk {

namespace {

Area FromRect(const QRect& r) { return Area{r.x(), r.y(), r.width(), r.height()}; }

// A window opened inside its owner is a plain child widget with positions relative to that owner,
// so it counts as missing here, where areas are in screen coordinates.
QWidget* TopLevel(int n) {
    QWidget* widget = detail::WindowWidget(n);
    return widget && widget->isWindow() ? widget : nullptr;
}

}  // namespace

Area ScreenArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? FromRect(screen->availableGeometry()) : Area();
}

Area RestoredArea(int n) {
    QWidget* window = TopLevel(n);
    if (window == nullptr) return Area();
    const bool away = window->isMaximized() || window->isFullScreen();
    const QRect normal = away ? window->normalGeometry() : window->geometry();
    // A window may have no valid normal geometry yet; its current one then stands in.
    return FromRect(normal.isValid() ? normal : window->geometry());
}

void PlaceWindow(int n, const Area& area) {
    QWidget* window = TopLevel(n);
    // The empty Area that RestoredArea gives for a missing window changes nothing here, not even
    // the maximised state.
    if (window == nullptr || area.width <= 0 || area.height <= 0) return;
    if (window->isMaximized() || window->isFullScreen()) window->showNormal();
    // Placed by hand: not centred again when first shown.
    window->setProperty("tkCentre", false);
    // Like geometry() in RestoredArea, this excludes the frame, so saving and placing again does
    // not shift the window by its title bar.
    window->setGeometry(area.x, area.y, area.width, area.height);
}

bool WindowMaximised(int n) {
    QWidget* window = TopLevel(n);
    return window && window->isMaximized();
}

}  // namespace tk
