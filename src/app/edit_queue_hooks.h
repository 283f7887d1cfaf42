#pragma once

// Start-up wiring of the queue of unsent edits, the save list and local restore: the call-table entries, hooks and event routes
// that reach them.

namespace qm {

void InstallEditQueueHooks();

}  // namespace qm
