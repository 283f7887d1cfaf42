// Puts every global of this folder back to its start value.
#include "editor/editor_state.h"

#include "editor/canvas_mouse_state.h"
#include "editor/conflict_dialog.h"
#include "editor/held_keys.h"
#include "editor/context_menu_state.h"
#include "editor/edit_queue_state.h"
#include "editor/email_reports.h"
#include "editor/editor_panes_state.h"
#include "editor/grid_state.h"
#include "editor/group_text_state.h"
#include "editor/image_boxes.h"
#include "editor/leave_main_window_state.h"
#include "editor/local_backup_state.h"
#include "editor/printing_state.h"
#include "editor/pupil_overview_state.h"
#include "editor/raw_edit_window.h"
#include "editor/spellchecker_state.h"
#include "editor/statement_list_state.h"
#include "editor/status_icons_state.h"
#include "editor/undo_steps_state.h"

namespace qm {

// A new global in this folder needs a line here, or its value carries over from one test to the
// next.
void ResetEditorState() {
    pupilOverview.reset();
    conflictDialog.reset();
    heldKeys.reset();
    spellcheckState.reset();
    canvasInput.reset();
    statementList.reset();
    printingState.reset();
    emailState.reset();
    localRestore.reset();
    editorArea.reset();
    openReport.reset();
    openDocument.reset();
    pupilListHooks.reset();
    // Puts the thread timeout back to 10000 ms, so a test that wants a shorter one must set it
    // after this call. The item addresses kept for redrawing are dropped as well.
    pageDrawing.reset();
    programExit.reset();
    mainWindowLeaving.reset();
    gridState.reset();
    contextMenuState.reset();
    // Replaces the whole vector with four default items, so pointers or references to the earlier
    // panes must not be used afterwards.
    editorPanes.reset();
    localBackups.reset();
    statementListTables.reset();
    stateIconSet.reset();
    trimCanvas.reset();
    groupTextValues.reset();
    typingRun.reset();
}

}  // namespace qm
