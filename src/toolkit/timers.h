#pragma once

// Numbered timers per window. Each tick queues a timer event (kind 15); at
// most one tick per timer waits in the queue.

namespace tk {

// Adds or restarts timer `timer` of `window`; false when the window is missing.
bool AddTimer(int window, int timer, int intervalMs);
void RemoveTimer(int window, int timer);
bool TimerExists(int window, int timer);

}  // namespace tk
