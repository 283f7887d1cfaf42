#pragma once

// Keys as the window system delivers them: to the window that has the
// keyboard, from which Qt routes them to its focused widget (or the window
// itself) through every event filter, shortcut and focus move on the way.
// A key sent straight to a widget skips that route and proves less.

#include <QGuiApplication>
#include <QString>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace qm::test {

// Pressed and let go in the window that has the keyboard; `text` is what the
// key types (by default the key's own character, if any).
inline void PressKeyInActiveWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                                   const QString& text = QString()) {
    QWindow* window = QGuiApplication::focusWindow();
    ASSERT_NE(window, nullptr) << "no window has the keyboard";
    if (text.isEmpty()) {
        QTest::keyClick(window, key, modifiers);
    } else {
        QTest::sendKeyEvent(QTest::Press, window, key, text, modifiers);
        QTest::sendKeyEvent(QTest::Release, window, key, text, modifiers);
    }
}

// Each character typed in the window that has the keyboard.
inline void TypeInActiveWindow(const QString& text) {
    for (const QChar c : text) {
        const Qt::Key key = c.isDigit()            ? Qt::Key(Qt::Key_0 + c.digitValue())
                            : c.isLetter() && c.unicode() < 128 ? Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A'))
                                                                : Qt::Key_unknown;
        PressKeyInActiveWindow(key, Qt::NoModifier, QString(c));
    }
}

}  // namespace qm::test
