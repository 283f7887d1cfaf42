#pragma once

// Mouse input on a shown popup menu, as a teacher's clicks reach it, and a
// wait for what such input sets off.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>

#include <functional>

namespace qm::test {

// Runs the event loop until `done` holds: a minute at most, which only a
// failing test waits out.
inline bool WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

inline void SendMenuMouse(QMenu* menu, QEvent::Type type, QAction* action) {
    const QPointF at = menu->actionGeometry(action).center();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, menu->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(menu, &event);
}

// Moves to the entry and clicks it: an item is chosen, a submenu opens.
inline void ClickMenuEntry(QMenu* menu, QAction* action) {
    SendMenuMouse(menu, QEvent::MouseMove, action);
    SendMenuMouse(menu, QEvent::MouseButtonPress, action);
    SendMenuMouse(menu, QEvent::MouseButtonRelease, action);
}

}  // namespace qm::test
