#pragma once

// Size events of the windows the main loop serves: each window with a rule
// lays its controls out again for its new inner size, then a window with a
// header strip has it refreshed (which also brings its button bar down to
// the bottom edge). Sizes that come out below 0 are passed as 0.

namespace qm {

void HandleSizeEvent(int window);

}  // namespace qm
