#pragma once

// The event loop of the login window: it hands control events to the
// window's commands, Return to the focused control, serves the timers, and
// ends once a teacher is signed in or the program is to end.

namespace tk {
struct Event;
}

namespace qm {

// Runs passes until signedIn or quitRequested is set; the account's
// known-logins age is checked once first.
void RunLoginLoop();

// One pass: waits up to `waitMs` for an event, handles it or does the idle
// work. Returns true when the loop is to end.
bool RunLoginLoopPass(int waitMs = 1);

// Handles one event as the loop does (the event globals are filled first).
void HandleLoginEvent(const tk::Event& event);

// The idle part: the account field watch and one Slate frame.
void LoginLoopIdle();

// Closing any window during the login loop: the question about changed
// connection settings, the update check, and the end of the program.
void CloseDuringLogin();

// How long a pass of the login loop waits for an event before its idle work.
int LoginLoopWaitMs();

}  // namespace qm
