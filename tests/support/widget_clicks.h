#pragma once

// Clicks as the mouse makes them: a press and a release sent to the widget
// itself, so that the widget's own handling (and the toolkit's events it
// raises) run as they would for a teacher.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "toolkit/registry.h"

namespace qm::test {

inline void ClickAt(QWidget* target, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, mods);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), button, Qt::NoButton, mods);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// Clicks the middle of control `control`.
inline void ClickControl(int control) {
    QWidget* button = tk::detail::ControlWidget(control);
    ASSERT_NE(button, nullptr) << control;
    ClickAt(button, button->rect().center());
}

}  // namespace qm::test
