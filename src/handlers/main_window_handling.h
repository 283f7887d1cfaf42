#pragma once

// The main window's toolbars, splitters and the report-set and form combo boxes.

namespace tk {
struct Event;
}

namespace qm {

// Controls 2-12, 19 and 41 of the main window.
void HandleMainWindowControl(const tk::Event& event);

// What a splitter (2, 6 or 41) holds is laid out again when its divider
// moves or the window resizes it; other numbers do nothing.
void ArrangeSplitterPanes(int splitter);

}  // namespace qm
