#include "app/main_window_start.h"

#include "app/main_loop.h"
#include "app/main_menu_commands.h"
#include "app/main_window_calls.h"
#include "app/main_window_timers.h"
#include "model/settings_state.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/bound_callbacks.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/message_requester.h"
#include "ui/window_headers.h"
#include "ui/window_state.h"

namespace qm {

void ShowMainWindowAtStart() {
    // Every later message stands over the main window.
    ResetWindowHeader(kRequesterWindow);
    OpenRequesterWindow(kMainWindow);
    BindPrintCancel();
    BindToWindowMove(kMainWindow, PlaceHelpWindows);
    ArrangeMainWindow();
    const int toolbarHeight = int(userSettings.ToolbarHeight);
    tk::SetState(kToolbarSplitter, toolbarHeight);
    tk::SetState(kStatementSplitter, tk::InnerHeight(kMainWindow) - kStatementAreaReserve);
    tk::SetState(kSideSplitter, kFirstSidePaneWidth);
    tk::SetState(kBankSplitter, kFirstSidePaneWidth);
    ArrangeMainWindow();
    tk::SetState(kToolbarSplitter, toolbarHeight);
    CallIfSet(mainWindowCalls.arrangeEditorArea, 1);
    InstallMainWindowTimerWork();
    StartMainWindowTimers();
    tk::ShowWindow(kMainWindow);
    // The areas as the shown window's splitters size them, also when their
    // events are lost to a message's own loop before the main loop runs.
    for (int splitter : {kToolbarSplitter, kSideSplitter, kBankSplitter}) ArrangeSplitterPanes(splitter);
}

}  // namespace qm
