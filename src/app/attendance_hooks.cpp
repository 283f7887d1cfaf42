#include "app/attendance_hooks.h"

#include "editor/leave_main_window_state.h"
#include "handlers/attendance_editing.h"
#include "handlers/dispatch_tables.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"

#include <utility>

namespace qm {

// Runs after InstallOverviewDrawingHooks, whose drawing it wraps.
void InstallAttendanceHooks() {
    SetControlRow(kAttendanceToggle, kAttendanceToggle, HandleAttendanceToggle);
    SetControlRow(kGridCellField, kGridCellField, HandleAttendanceField);
    SetMenuRow(147, 148, HandleAttendanceMenu);
    // A scroll redraws at once, even while the field's typing waits in the
    // queue: the typing is taken before the field can move to another pupil.
    mainWindowHooks.drawStudentOverviewGrid = [draw = std::move(mainWindowHooks.drawStudentOverviewGrid)] {
        TakeTypedAttendanceFigure();
        if (draw) draw();
    };
    // Typed figures are saved or dropped by the teacher's answer, never
    // silently, when the main window is left while editing.
    leaveMainWindowHooks.finishAttendanceEditing = [] { FinishAttendanceEditing(false); };
}

}  // namespace qm
