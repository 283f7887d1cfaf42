#pragma once

// The switch of a password field between masked and plain text.

#include <QString>

namespace qm {

// Shows the text field's characters (visible != 0) or masks them, keeping its
// number, place, text and data; the data value is its disabled state, and an
// enabled field takes the focus.
void SetPasswordVisible(int window, int control, int visible);

}  // namespace qm
