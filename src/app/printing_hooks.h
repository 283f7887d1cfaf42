#pragma once

// Start-up wiring of printing and the preview window: the call-table entries, hooks and event routes
// that reach them.

namespace qm {

void InstallPrintingHooks();

}  // namespace qm
