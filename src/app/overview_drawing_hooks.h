#pragma once

// Start-up wiring of the pupil overview's drawing.

namespace qm {

void InstallOverviewDrawingHooks();

}  // namespace qm
