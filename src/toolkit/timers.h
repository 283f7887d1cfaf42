#pragma once

// Numbered timers per window. Each tick queues a timer event (kind 15); at
// most one tick per timer waits in the queue.
//
// A window at rest should not wake up: a timer whose work comes and goes
// runs only while woken. Any event queued for the program (a key, a click, a
// resize, a menu command; never a timer's own tick) wakes every such timer,
// WakeTimer wakes one, and its tick rests it once the work is done. An
// appearance timer ticks once, its interval after the application's palette
// or theme changed, and never otherwise.

namespace tk {

enum class TimerRun {
    Always,            // ticks at its interval until removed
    WhileWoken,        // ticks from a wake until RestTimer
    OnAppearanceChange,
};

// Adds or restarts timer `timer` of `window`; false when the window is
// missing. A WhileWoken timer starts awake.
bool AddTimer(int window, int timer, int intervalMs, TimerRun run = TimerRun::Always);
void RemoveTimer(int window, int timer);
bool TimerExists(int window, int timer);
// Its interval in milliseconds; 0 when it does not exist.
int TimerInterval(int window, int timer);
// Whether it is counting towards a tick now.
bool TimerRunning(int window, int timer);

// Starts a resting timer at its interval; a running one keeps its phase.
void WakeTimer(int window, int timer);
// Stops the timer until it is woken; it still exists.
void RestTimer(int window, int timer);
// Queues the timer's tick now, behind what is queued already, and starts its
// interval again from here; nothing for a timer that does not exist.
void TickSoon(int window, int timer);

namespace detail {
// The event queue's wake and the application's appearance change.
void WakeTimersForEvent();
void WakeAppearanceTimers();
}  // namespace detail

}  // namespace tk
