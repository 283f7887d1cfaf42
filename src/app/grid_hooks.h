#pragma once

// Start-up wiring of the status and assessment grids and the conflict dialog: the call-table entries, hooks and event routes
// that reach them.

namespace qm {

void InstallGridHooks();

}  // namespace qm
