/*
 * Fills two global callback slots with lambdas, so the holders of those slots reach
 * LeaveBatchscribe and LeaveMainWindow without naming them.
 */
#include "app/leave_main_window_hooks.h"

#include "app/batchscribe.h"
#include "app/main_window_calls.h"
#include "editor/leave_main_window.h"
#include "editor/leave_main_window_state.h"

namespace qm {

void InstallLeaveMainWindowHooks() {
    leaveMainWindowHooks.leaveBatchscribe = [] { LeaveBatchscribe(); };
    mainWindowCalls.leaveMainWindow = [] { LeaveMainWindow(); };
}

}  // namespace qm
