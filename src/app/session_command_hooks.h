#pragma once

// Start-up wiring of the session and navigation commands and the main window's toolbars, splitters and combo boxes: the call-table entries and hooks that reach them.

namespace qm {

void InstallSessionCommandHooks();

}  // namespace qm
