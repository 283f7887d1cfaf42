#pragma once

// Clicks as the mouse makes them: a press and a release sent to the widget
// itself, so that the widget's own handling (and the toolkit's events it
// raises) run as they would for a teacher.

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "toolkit/controls.h"
#include "toolkit/registry.h"

namespace qm::test {

inline void ClickAt(QWidget* target, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, mods);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), button, Qt::NoButton, mods);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// A left-button drag within `target` from `from` to `to`, as the mouse sends it.
inline void DragWithin(QWidget* target, QPoint from, QPoint to) {
    QMouseEvent press(QEvent::MouseButtonPress, from, target->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, to, target->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &move);
    QApplication::sendEvent(target, &release);
}

// Clicks the middle of control `control`.
inline void ClickControl(int control) {
    QWidget* button = tk::detail::ControlWidget(control);
    ASSERT_NE(button, nullptr) << control;
    ClickAt(button, button->rect().center());
}

// Clicks the middle of control `control`, which must be on screen: a click
// on a hidden button would pass where a teacher could not make it.
inline void ClickShownControl(int control) {
    QWidget* button = tk::detail::ControlWidget(control);
    ASSERT_NE(button, nullptr) << control;
    ASSERT_TRUE(button->isVisible()) << control;
    ClickAt(button, button->rect().center());
}

// Return as the keyboard sends it, to the widget that has the focus.
inline void PressReturnInFocus() {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "no widget has the focus";
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(focused, &press);
}

// Picks entry `entry` of chooser `combo` as the user picks it: the box's own
// signal, so that the toolkit raises the event it raises for a teacher.
inline void PickEntry(int combo, int entry) {
    auto* box = qobject_cast<QComboBox*>(tk::detail::ControlWidget(combo));
    ASSERT_NE(box, nullptr) << combo;
    box->setCurrentIndex(entry);
    Q_EMIT box->activated(entry);
}

// The entry of chooser `combo` showing `text`; -1 when none does.
inline int EntryOf(int combo, const QString& text) {
    for (int i = 0; i < tk::ItemCount(combo); ++i)
        if (tk::ItemText(combo, i) == text) return i;
    return -1;
}

}  // namespace qm::test
