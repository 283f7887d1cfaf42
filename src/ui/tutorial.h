#pragma once

// The guided tour of the toolbars: the step table, stepping through it, and
// what the Tutorial window's buttons and the "Show tutorial" command do.

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kTutorialInterval = 2000;  // ms between steps while playing
inline constexpr int kLastTutorialStep = 100;   // steps 12 to 100 are empty

// step >= 0: go to that step; -1: move by `direction` (+1 on, -1 back),
// passing over empty steps and those whose condition fails, wrapping at
// both ends. Draws the step's balloon.
int ShowTutorialStep(int step, int direction);

// Play/Pause, Prev., Next and Stop tutorial (controls 145 to 148) as the
// main loop serves them.
void HandleTutorialControl(const tk::Event& event);

// "Show tutorial": starts the tour from its first step or, when it runs,
// ends it.
void ToggleTutorial();

// Ends the tour: no longer active, the balloon and the Tutorial window
// hidden. The caller stops playing first.
void EndTutorial();

}  // namespace qm
