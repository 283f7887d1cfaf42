/*
 * Decides whether a window accepts input, gives it its theme background and parent, and hides
 * dialogs. A dialog's flag and a count of holds are kept per window, and ApplyEnabled combines
 * them after each change. HideDialogWindow is the closing half of OpenFramedWindow: it releases
 * what the dialog held and enables its owner.
 */
#include "ui/window_state.h"

#include "model/session_state.h"
#include "model/theme.h"
#include "toolkit/windows.h"
#include "ui/main_window_state.h"
#include "ui/ui_state.h"

namespace qm {

namespace {

bool InTable(int window) { return window >= 0 && window < int(windowDisableState.requesterHolds.size()); }

void ApplyEnabled(int window) {
    const bool enabled = !windowDisableState.disabledByDialog[size_t(window)] &&
                         windowDisableState.requesterHolds[size_t(window)] == 0;
    tk::SetWindowEnabled(window, enabled);
}

}  // namespace

void SetThemedWindowBackground(int window) {
    if (DarkTheme()) tk::SetWindowBackground(window, Themed(ThemeColour::Background));
}

void SetWindowDisabled(int window, int disabled) {
    if (window == kRequesterWindow || window == kClueWindow || window == kTutorialWindow) return;
    if (!InTable(window) || !tk::WindowExists(window)) return;
    windowDisableState.disabledByDialog[size_t(window)] = disabled != 0;
    // The title follows the dialog flag alone, so it can come back while a hold still keeps the
    // window disabled.
    if (disabled != 0) tk::SetWindowTitle(window, QString());
    else if (window == kMainWindow) tk::SetWindowTitle(window, windowDisableState.mainWindowTitle);
    else tk::SetWindowTitle(window, programIdentity.programTitle);
    ApplyEnabled(window);
}

void HoldWindowDisabled(int window) {
    if (!InTable(window)) return;
    // Counted even before the window exists. Two holds need two releases.
    ++windowDisableState.requesterHolds[size_t(window)];
    if (tk::WindowExists(window)) ApplyEnabled(window);
}

void ReleaseWindowDisabled(int window) {
    if (!InTable(window)) return;
    int& holds = windowDisableState.requesterHolds[size_t(window)];
    // Stopping at 0 matters because ApplyEnabled enables only at exactly 0.
    if (holds > 0) --holds;
    if (tk::WindowExists(window)) ApplyEnabled(window);
}

bool WindowHeldDisabled(int window) {
    return InTable(window) && windowDisableState.requesterHolds[size_t(window)] > 0;
}

void HideDialogWindow(int window) {
    if (!tk::WindowExists(window)) return;
    ReleaseWindowsHeldBy(window);
    if (window == kImagesWindow) dialogFlags.imagesWindowOwner = 0;
    else if (window == kStudentManagerWindow) dialogFlags.statusGridShown = 0;
    else if (window == kStudentAssessmentWindow) dialogFlags.assessmentGridShown = 0;
    tk::HideWindow(window);
    // The owner must be read before the slot is cleared; 0 there marks the dialog as free for
    // RefuseSecondUse.
    const int owner = int(tk::WindowData(window));
    tk::SetWindowData(window, 0);
    if (owner != 0) SetWindowDisabled(owner, 0);
}

void HoldWindowForDialog(int dialog, int window) {
    if (!tk::WindowExists(window)) return;
    // Each hold adds an entry, so a window held twice is also released twice.
    dialogFlags.heldWindows[dialog].append(window);
    HoldWindowDisabled(window);
}

void ReleaseWindowsHeldBy(int dialog) {
    // take removes the list as it returns it, so a second call releases nothing.
    for (int window : dialogFlags.heldWindows.take(dialog)) ReleaseWindowDisabled(window);
}

void SetParentWindow(int window, int parent) {
    if (!tk::WindowExists(window)) return;
    // A parent that does not exist leaves the present one in place; 0 detaches the window through
    // -1.
    if (parent != 0 && !tk::WindowExists(parent)) return;
    tk::SetParentWindow(window, parent == 0 ? -1 : parent);
}

}  // namespace qm
