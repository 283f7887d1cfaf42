#pragma once

// Window numbers the helpers single out, and the small procedures that every
// dialog uses to give control to its child dialogs and back.

namespace qm {

inline constexpr int kRequesterWindow = 0;
inline constexpr int kMainWindow = 7;
inline constexpr int kClueWindow = 52;      // the tutorial's clue and control
inline constexpr int kTutorialWindow = 53;  // windows stay usable under dialogs
inline constexpr int kLastProgramWindow = 67;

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

// Windows whose closing the main loop's close table treats apart.
inline constexpr int kImagesWindow = 21;
inline constexpr int kStudentManagerWindow = 56;
inline constexpr int kStudentAssessmentWindow = 57;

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
