#pragma once

// Input for the Raw Edit dialog while its own loop runs: steps run from
// inside the loop, real button presses and typing, and redraw ticks.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

#include <functional>

#include "editor/raw_edit_window.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "ui/timer_dispatch.h"
#include "ui/window_state.h"

namespace qm::test {

// Runs `step` from inside the dialog's loop once every queued event has been
// handled, again and again until it returns true (a few hundred tries).
inline void WhileShown(std::function<bool()> step, int triesLeft = 400) {
    QTimer::singleShot(triesLeft < 400 ? 5 : 0, [step = std::move(step), triesLeft]() mutable {
        if (tk::PendingEvents() > 0 || !step()) {
            if (triesLeft > 0) WhileShown(std::move(step), triesLeft - 1);
            else ADD_FAILURE() << "the dialog never got there";
        }
    });
}

inline void Press(int control) {
    auto* button = qobject_cast<QAbstractButton*>(tk::detail::ControlWidget(control));
    ASSERT_NE(button, nullptr);
    button->click();
}

// Typed at the end of the dialog's editor.
inline void TypeRawText(const QString& text) {
    auto* editor = qobject_cast<QPlainTextEdit*>(tk::detail::ControlWidget(kRawEditText));
    ASSERT_NE(editor, nullptr);
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(text);
}

inline void TickRedrawTimer() {
    tk::Event tick;
    tick.kind = tk::kEventTimer;
    tick.window = kMainWindow;
    tick.timer = kRedrawTimer;
    tk::QueueEvent(tick);
}

}  // namespace qm::test
