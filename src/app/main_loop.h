#pragma once

// The main loop: it serves the main window and every dialog without a loop of
// its own until quitRequested is set (or the program is to end). One pass
// takes at most one event, never waits for one, hands it to the handler of its
// kind, and does the idle work only on a pass that found no event.

namespace tk {
struct Event;
}

namespace qm {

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

// How long the idle work can sleep while nothing happens (-1: until an
// event): the Slate, when shown, wants about 60 frames a second; the
// dictionary's loader is looked at every 50 ms until the teacher's own words
// are in; the auto-save countdown changes at the next whole second; the
// seven-day limit comes at its deadline. An event ends the sleep at once.
int MainLoopIdleWaitMs();

// inactivityDeadline = the millisecond clock plus seven days.
void RenewInactivityDeadline();

}  // namespace qm
