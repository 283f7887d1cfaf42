#pragma once

// The small procedures that every dialog uses to give control to its child
// dialogs and back.

#include "ui/window_numbers.h"

namespace qm {

// Gives a newly opened window the dark appearance's background; in the light
// appearance the platform's stays.
void SetThemedWindowBackground(int window);

// Disables a window while its own child dialog is open (its title goes blank)
// or enables it again (title back to mainWindowTitle for window 7, the
// program title for any other). Nothing for window 0, 52, 53 or a missing
// window. A window a message requester holds stays disabled until released.
void SetWindowDisabled(int window, int disabled);

// The message requester's hold on a window: counted, so nested or queued
// messages release exactly what they took.
void HoldWindowDisabled(int window);
void ReleaseWindowDisabled(int window);
bool WindowHeldDisabled(int window);

// Closes a dialog the main loop serves, by its close box or its own buttons
// alike: the windows it held are given back, the Images window forgets the
// window it picks for, windows 56 and 57 stop showing their grids; then it is
// hidden, its stored owner (window data) cleared and the owner enabled.
void HideDialogWindow(int window);

// A dialog disables `window` without blanking its title (the spellchecker
// does this to 56, 57, 58 and 67, the image picker to the dialog it picks
// for); nothing when the window does not exist. Closing the dialog gives back
// exactly the windows it held: one another dialog disabled stays disabled.
void HoldWindowForDialog(int dialog, int window);
void ReleaseWindowsHeldBy(int dialog);

// Makes window a child of parent (0 = of none), so that it moves with it and
// stays above it. Nothing unless the window and a non-zero parent exist.
void SetParentWindow(int window, int parent);

}  // namespace qm
