#pragma once

// Start-up wiring of typing, mouse, undo and redo on the page: the call-table entries, hooks and event routes
// that reach them.

namespace qm {

void InstallEditingHooks();

}  // namespace qm
