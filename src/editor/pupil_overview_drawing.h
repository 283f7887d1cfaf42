#pragma once

// Drawing of the pupil overview (canvas 15 of the main window) and the
// pointer's moves over it. User-interface thread only.

namespace qm {

// Draws the whole overview and finds the hovered row and column on the way.
// Returns 0. Cost: linear in the visible rows only.
int DrawPupilOverview();

// Remembers the pointer's place over canvas 15 and redraws for the hover.
void OverviewMouseMoved(int x, int y);

}  // namespace qm
