#pragma once

// The events of the custom surface editor (window 32): pointer input on the
// preview, the element toggles, Up, Down and Delete, the templates, and the
// record its Ok writes back into editedSectionList. Nothing goes to the
// service here; the layout window's Ok stores the layout.

#include <QString>

namespace tk {
struct Event;
}

namespace qm {

// Controls 686 to 709.
void HandleCustomSurfaceEditorControl(const tk::Event& event);

// The record Ok writes for the window's owner: "11,border,height,script"
// for window 30, "F,script,height,break" for window 29.
QString CustomSurfaceRecord();

}  // namespace qm
