/*
 * Connects the main window's hook for the overview grid to DrawPupilOverview.
 */
#include "app/overview_drawing_hooks.h"

#include "editor/pupil_overview_drawing.h"
#include "ui/main_window_state.h"

namespace qm {

void InstallOverviewDrawingHooks() {
    mainWindowHooks.drawStudentOverviewGrid = [] { DrawPupilOverview(); };
}

}  // namespace qm
