#pragma once

// What the end of start-up does for the main window once it is built, until
// that part of start-up lands whole: the move callback, the requester over
// the main window, the splitters' first positions, the editor area, the
// timers, and the window shown.

namespace qm {

inline constexpr int kFirstSidePaneWidth = 286;  // the pupil side and the bank area

void ShowMainWindowAtStart();

}  // namespace qm
