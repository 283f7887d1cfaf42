#pragma once

// The events of the grid layout editor (window 33): clicks on the preview's
// cells, the colour buttons, the Type chooser and "Calc height", the
// templates, and the record its Ok writes back into editedSectionList.
// Nothing goes to the service here; the layout window's Ok stores the
// layout.

#include <QString>

namespace tk {
struct Event;
}

namespace qm {

// Controls 710 to 741.
void HandleGridLayoutEditorControl(const tk::Event& event);

// The record Ok writes for the window's owner: "12,border,subject,height,
// settings,cells" for window 30, "G,subject,cells,height,settings" for
// window 29 (settings and cells encoded).
QString GridLayoutRecord();

}  // namespace qm
