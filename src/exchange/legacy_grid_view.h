#pragma once

// The viewer of window 55: the report shown laid out in the character grid
// on canvas 209, scrolled by bar 210, at the width of slider 219.

namespace qm {

enum class LegacyDrawMode { Redraw = 0, StartSelection = 1, MoveSelection = 2, EndSelection = 3 };

// Lays the report shown out again when its text or the width changed (which
// clears the selection), returns the view to the top and redraws.
void ParseLegacyReport();

// Redraws the visible rows after the mode's change to the selection; the
// mouse position is in canvas units.
void DrawPastReportsGrid(LegacyDrawMode mode, double mouseX, double mouseY);

}  // namespace qm
