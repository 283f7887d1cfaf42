// Puts every global of this folder back to its start value.
#include "handlers/handlers_state.h"

#include "handlers/attendance_editing_state.h"
#include "handlers/dispatch_tables.h"
#include "handlers/layout_commands_state.h"
#include "handlers/output_frame.h"
#include "handlers/output_state.h"
#include "handlers/pupil_overview_controls.h"
#include "handlers/session_commands_state.h"
#include "handlers/statement_area_state.h"
#include "handlers/support_commands_state.h"
#include "handlers/text_editing_state.h"
#include "handlers/word_output_state.h"

namespace qm {

// Calls each state object's own reset(); layoutChoice's assigns a newly constructed struct, so a
// field added there with an initialiser is covered without a change here. A new state object is
// not: it needs its own line in this list.
void ResetHandlersState() {
    attendanceEditingState.reset();
    textEditing.reset();
    outputCommands.reset();
    wordOutput.reset();
    statementAreaHooks.reset();
    statementListChoice.reset();
    outputFrame.reset();
    sessionCommands.reset();
    layoutChoice.reset();
    supportCommands.reset();
    ResetDispatchTables();
}

}  // namespace qm
