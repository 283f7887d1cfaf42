#pragma once

// Start-up wiring of the pupil overview's clicks and its popup.

namespace qm {

void InstallOverviewClickHooks();

}  // namespace qm
