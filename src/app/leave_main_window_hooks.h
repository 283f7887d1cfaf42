#pragma once

// Start-up wiring of the saving that follows the main loop.

namespace qm {

void InstallLeaveMainWindowHooks();

}  // namespace qm
