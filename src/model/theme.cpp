// The interface's colours in the appearance start-up found.

#include "model/theme.h"

#include "model/settings_state.h"

namespace qm {

bool DarkTheme() { return firstValues.darkMode != 0; }

quint32 Themed(ThemeColour name) { return Themed(name, DarkTheme()); }

}  // namespace qm
