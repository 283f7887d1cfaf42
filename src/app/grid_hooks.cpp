/*
 * Connects the main window and the conflict dialog to the procedures for the two grids and the
 * help.
 */
#include "app/grid_hooks.h"

#include "app/main_window_calls.h"
#include "app/support_links.h"
#include "editor/conflict_dialog.h"
#include "editor/status_grids.h"
#include "ui/main_window_state.h"

namespace qm {

void InstallGridHooks() {
    // The pupil list's hooks look these entries up at each call, so either installer may run
    // first.
    mainWindowCalls.buildStatusGrid = [](qint32 student) { BuildStatusGrid(student); };
    mainWindowCalls.buildAssessmentGrid = [](qint32 student) { BuildAssessmentGrid(student); };
    // The grids' scroll bars repaint for the open pupil.
    mainWindowHooks.redrawStatusGrid = [] { DrawStatusGrid(-1); };
    mainWindowHooks.redrawAssessmentGrid = [] { DrawAssessmentGrid(-1); };
    conflictDialog.openHelp = [] { OpenHelpTopic(QString()); };
}

}  // namespace qm
