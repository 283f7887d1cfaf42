#pragma once

// The one-line help of the administration dialogs: while a field is being
// filled in, the dialog's help control says what belongs in it.

#include <QString>

namespace tk {
struct Event;
}

namespace qm {

// The help text of a field (terminology applied); empty for a field without
// help. `helpControl` gets the control that shows it.
QString FocusHelpText(int field, int* helpControl = nullptr);

// For every control event, before it is dispatched: a field that gets the
// focus while empty, or whose text changes, shows its help; losing the focus
// anywhere clears every help control.
void ShowFocusHelp(const tk::Event& event);

}  // namespace qm
