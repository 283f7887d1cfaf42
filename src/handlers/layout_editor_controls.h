#pragma once

// The events of the two layout editor windows (29 normal, 30 advanced):
// every button and list edits editedSectionList and its list on screen;
// only Ok writes to the service.

namespace tk {
struct Event;
}

namespace qm {

// Controls 598 to 640.
void HandleLayoutEditorControl(const tk::Event& event);
// A subject dragged from 603 onto 602, or a section type from 624 onto 626.
void HandleLayoutSectionDrop(const tk::Event& event);
// Return in window 30: the focus from the name to the palette, from the
// palette to Add and from Add back to the palette.
void MoveAdvancedLayoutFocus();
// Cancel and the close box: the Layouts list refilled, the window hidden,
// its edits dropped.
void CancelLayoutWindow(int window);

}  // namespace qm
