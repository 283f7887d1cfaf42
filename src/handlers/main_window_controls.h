#pragma once

// The main window's toolbars, splitters and the report-set and form combo boxes.

namespace tk {
struct Event;
}

namespace qm {

// Controls 2-12, 19 and 41 of the main window.
void HandleMainWindowControl(const tk::Event& event);

}  // namespace qm
