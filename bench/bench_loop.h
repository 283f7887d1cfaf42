#pragma once

#include "toolkit/events.h"

namespace bench {

// The tick of a timer without work: it wakes a sleeping loop and nothing else.
template <int Window>
void QueueNothingEvent() {
    tk::Event event;
    event.kind = tk::kEventTimer;
    event.window = Window;
    event.timer = 99;  // no timer of the program has this number
    tk::QueueEvent(event);
}

}  // namespace bench
