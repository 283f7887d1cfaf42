#pragma once

// The main loop: it serves the main window and every dialog without a loop of
// its own until quitRequested is set (or the program is to end). One pass
// takes at most one event, never waits for one, hands it to the handler of its
// kind, and does the idle work only on a pass that found no event.

namespace tk {
struct Event;
}

namespace qm {

// Report sets whose name does not begin with "!".
int CountVisibleReports();

// Once before the first pass: quitRequested cleared, the wizard's menu text,
// and for an administrator whose school shows no report set the teacher
// set-up window over the main window.
void PrepareMainLoop();

// One pass; true when the loop is to end.
bool RunMainLoopPass();

// PrepareMainLoop, then passes until quitRequested is set.
void RunMainLoop();

// The handling of one event by its kind (the event globals are filled first).
void DispatchMainEvent(const tk::Event& event);

// A close request: ignored while the window's title is blank (its own dialog
// is open) or when there is no such window. The main window ends the program,
// or only leaves Batchscribe while that is on; any other window is closed
// as its own buttons close it.
void HandleCloseRequest(int window);

// Nothing of the idle work is due sooner than this while nothing happens: the
// status bar's countdown and indicators change by the second, and the Slate,
// when shown, wants about 60 frames a second. An event ends the sleep at once.
int MainLoopIdleWaitMs();

// inactivityDeadline = the millisecond clock plus seven days.
void RenewInactivityDeadline();

}  // namespace qm
