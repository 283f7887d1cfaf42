#pragma once

// Keys as the keyboard sends them, and the windows they go to.

#include "toolkit/registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace qm::uitest {

inline QWidget* WindowOf(int window) { return tk::detail::WindowWidget(window); }

// Window n's native window, which the window manager stacks.
inline QWindow* NativeOf(int window) {
    QWidget* widget = WindowOf(window);
    return widget ? widget->windowHandle() : nullptr;
}

// Gives window n the keyboard, as a click on it would.
inline void ActivateNow(int window) {
    WindowOf(window)->activateWindow();
    QCoreApplication::processEvents();  // the activation comes as the platform's event
}

// Pressed and let go on the widget that has the focus, so that the toolkit's
// key handling and the widgets' own run.
inline void PressKeyInFocus(int key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the focus";
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(focus, &release);
}

}  // namespace qm::uitest
