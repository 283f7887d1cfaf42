#pragma once

// Start-up wiring of attendance editing in the pupil overview.

namespace qm {

void InstallAttendanceHooks();

}  // namespace qm
