#pragma once

// The events of the section editors (windows 31, 34 and 35): the bank shown
// for the chosen subject, adding a subject, the text templates, and the
// record each Ok writes back into editedSectionList. Nothing goes to the
// service here; the layout window's Ok stores the layout.

namespace tk {
struct Event;
}

namespace qm {

// Controls 641 to 685.
void HandleSectionEditorControl(const tk::Event& event);

}  // namespace qm
