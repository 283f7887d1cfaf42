#pragma once

// Clicks on the pupil overview (canvas 15 of window 7): a click picks the
// current pupil, Shift and Command pick several, clicks in Batchscribe put
// pupils into or out of the group, a double click opens the pupil's record and
// a right click offers sorting and layouts (popup 11). User-interface thread
// only.

#include <QtGlobal>

#include <functional>

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kOverviewPopup = 11;

// Every event of canvas 15: moves, clicks, double clicks and right clicks.
void HandlePupilOverviewCanvas(const tk::Event& event);

}  // namespace qm
