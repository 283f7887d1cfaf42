#pragma once

// What a window manager sends a window's controls without the user doing
// anything: the focus arriving and leaving, the pointer entering, moving and
// leaving, a key that is neither Return nor Space. None of it is a use of
// the control, whether the main loop hands it on or a window's own loop
// takes it from the queue.

#include <QList>

#include <algorithm>

#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"

namespace qm::test {

inline constexpr int kUnaskedSubtypes[] = {tk::kSubGotFocus,   tk::kSubLostFocus,  tk::kSubMouseEnter,
                                           tk::kSubMouseMove,  tk::kSubMouseLeave, tk::kSubKeyDown};

inline tk::Event UnaskedEvent(int window, int control, int subtype) {
    tk::Event e;
    e.kind = tk::kEventControl;
    e.window = window;
    e.control = control;
    e.subtype = subtype;
    e.x = 2;
    e.y = 2;
    if (subtype == tk::kSubKeyDown) {
        e.keyCode = 'q';
        e.character = u'q';
    }
    return e;
}

// Keys are what a canvas is used with: its action, not a stray event.
inline bool IsUnaskedFor(int kind, int subtype) {
    return !(subtype == tk::kSubKeyDown && (kind == tk::kCanvas || kind == tk::kPictureBox));
}

// Queues every unasked event for every control of `window`, lowest number
// first, as the window system would queue them for a loop that waits for
// events itself; returns how many.
inline int QueueUnaskedEvents(int window) {
    QList<int> controls = tk::detail::ControlsOfWindow(window);
    std::sort(controls.begin(), controls.end());
    int queued = 0;
    for (const int control : controls) {
        const int kind = tk::ControlKindOf(control);
        if (kind == tk::kNoControl) continue;
        for (const int subtype : kUnaskedSubtypes) {
            if (!IsUnaskedFor(kind, subtype)) continue;
            tk::QueueEvent(UnaskedEvent(window, control, subtype));
            ++queued;
        }
    }
    return queued;
}

}  // namespace qm::test
