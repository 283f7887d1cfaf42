#pragma once

// Points the main window's call table (app/main_window_calls.h) and the
// downloads' hooks (sync/state.h) at the report editor's procedures, so that
// the window's commands, its timer and a download while a report is open
// reach the page.

namespace qm {

void InstallEditorHooks();

}  // namespace qm
