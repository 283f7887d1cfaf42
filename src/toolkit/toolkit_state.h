#pragma once

// The one call that puts the window layer back as it was before any window
// opened, for tests that run one after another in one process.

namespace tk {

// Closes every window, popup, status bar and timer the toolkit holds, hides
// any other top-level widget left on screen, empties the event queue and the
// bindings, and clears the test seams. The numbered images below the dynamic
// range and the loaded fonts stay: they are the program's own pictures and
// fonts, loaded once at start-up, and a test that replaces one puts it back.
void ResetToolkitState();

namespace detail {
// Each empties the state of its own file.
void ResetEventState();
void ResetControlState();
void ResetRegistryState();
void ResetShortcutState();
void ResetPopupState();
void ResetStatusBarState();
void ResetTimerState();
void ResetSlateState();
void ResetPrintState();
void ResetClipboardState();
}  // namespace detail

}  // namespace tk
