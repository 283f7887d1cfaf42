#include "app/overview_click_hooks.h"

#include "handlers/dispatch_tables.h"
#include "handlers/pupil_overview_controls.h"
#include "ui/main_window_controls.h"

namespace qm {

// The pupil's record dialog has no window yet: its hook stays empty.
void InstallOverviewClickHooks() { SetControlRow(kPupilGrid, kPupilGrid, HandlePupilOverviewCanvas); }

}  // namespace qm
