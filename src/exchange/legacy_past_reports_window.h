#pragma once

// The Legacy Past Reports window (55): the older products' report files,
// a pupil's old report in the character grid, and the popup that copies.

namespace tk {
struct Event;
}

namespace qm {

// Opens or re-shows window 55 over `owner` (0 = the last owner): built and
// searched once, afterwards only re-parsed. Returns 0.
int OpenLegacyPastReportsWindow(int owner);

// The events of controls 209 to 219 but the Copy button (218), one handler
// per control.
void HandleLegacyReportsControl(const tk::Event& event);

}  // namespace qm
