#pragma once

// Start-up wiring of the event dispatcher: the call-table entries and hooks that reach them.

namespace qm {

void InstallDispatchHooks();

}  // namespace qm
