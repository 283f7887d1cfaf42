#pragma once

// Every event loop that receives a timer event hands its number to OnTimer.

#include <functional>

namespace qm {

// Timers of the main window.
inline constexpr int kRedrawTimer = 0;
inline constexpr int kToolbarTimer = 1;
inline constexpr int kStatusTimer = 2;
inline constexpr int kAppearanceTimer = 3;
inline constexpr int kTipTimer = 4;
// Takes the portraits asked for beside a pupil's document as they land.
inline constexpr int kPortraitTimer = 5;

// Does one tick of the work registered for `timer`; nothing for a number
// without work. Returns 0.
int OnTimer(int timer);

// Registers (or, with an empty function, removes) the work of a timer.
void SetTimerWork(int timer, std::function<void()> work);

}  // namespace qm
