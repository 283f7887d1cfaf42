#pragma once

// The main loop's way into the dispatcher (handlers/dispatch_tables.h, where
// the app's install functions add their rows with SetMenuRow and
// SetControlRow).

namespace qm {

// Points the call table's menu, control and drop entries at the dispatcher.
void InstallEventRoutes();
// Back to the dispatcher's built-in rows, forgetting every added row (tests).
void ClearEventRoutes();

}  // namespace qm
