#pragma once

// Keys and clicks as a teacher's keyboard and pointer give them: a key goes
// to whatever has the keyboard focus, and a click first enters the control
// and gives it the focus its policy asks for, as the window system does (an
// event sent by hand does neither).

#include "toolkit/registry.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

namespace teacher_input {

// False when nothing takes the keys.
inline bool TypeAtFocus(const QString& text) {
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr) target = QApplication::activeWindow();
        if (target == nullptr) return false;
        int key = Qt::Key_Space;
        if (c.isDigit()) key = Qt::Key_0 + (c.unicode() - u'0');
        else if (c.isLetter()) key = Qt::Key_A + (c.toLower().unicode() - u'a');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
    return true;
}

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The pointer comes into `control` and moves to `at`.
inline void PointAt(int control, QPoint at, bool entering = true) {
    QWidget* widget = tk::detail::ControlWidget(control);
    if (widget == nullptr) return;
    if (entering) {
        QEnterEvent enter(at, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &enter);
    }
    SendMouse(widget, QEvent::MouseMove, at);
}

// A left click at `at`, where the pointer already is.
inline void Click(int control, QPoint at) {
    QWidget* widget = tk::detail::ControlWidget(control);
    if (widget == nullptr) return;
    if (widget->focusPolicy() & Qt::ClickFocus) widget->setFocus(Qt::MouseFocusReason);
    SendMouse(widget, QEvent::MouseButtonPress, at);
    SendMouse(widget, QEvent::MouseButtonRelease, at);
}

}  // namespace teacher_input
