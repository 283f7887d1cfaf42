#pragma once

// Start-up wiring of the print, preview and PDF commands.

namespace qm {

void InstallOutputCommandHooks();

}  // namespace qm
