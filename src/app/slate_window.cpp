/*
 * Opens, shows and closes the Slate window and keeps slateState in step with it. ShowSlate is the
 * entry point; OpenSlate reports success only by setting slateOpen, which ShowSlate tests again
 * before it shows the window. The drawing system is started on the first opening and stays marked
 * as ready when the window closes.
 */
#include "app/slate_window.h"

#include "app/app_state.h"
#include "app/connection_settings.h"
#include "core/messages.h"
#include "toolkit/slate.h"
#include "toolkit/timers.h"
#include "toolkit/windows.h"
#include "app/login_windows.h"
#include "ui/window_numbers.h"

namespace qm {

namespace {

constexpr int kSlateOpeningWidth = 800;
constexpr int kSlateOpeningHeight = 600;

// The name is kept as users have always read it.
void ShowScreenSystemError() {
    ShowErrorMessage(Headlined(QStringLiteral("Unable to initialise DirectX."),
                               QStringLiteral("DirectX 9+ cannot be started, it might work if you restart your "
                                              "computer.")));
}

void OpenSlate(int parent) {
    SlateState& s = slateState;
    // After a failure screenReady stays 0, so the next request to open tries again and can show
    // the error again.
    if (s.screenReady == 0) {
        if (tk::InitSlateScreen()) s.screenReady = 1;
        else ShowScreenSystemError();
    }
    if (s.screenReady == 0) return;
    if (!tk::WindowExists(parent)) parent = kMainWindow;
    // When neither the given parent nor the main window exists, -1 is passed in place of an owner.
    if (!tk::OpenWindow(kSlateWindow, kSlateOpeningWidth, kSlateOpeningHeight, QStringLiteral("Slate"),
                        tk::kWindowBorderless, tk::WindowExists(parent) ? parent : -1))
        return;
    tk::MaximiseWindow(kSlateWindow);
    // Read after maximising, since the window opens at 800 by 600 and that size would be recorded
    // otherwise.
    s.slateWidth = tk::InnerWidth(kSlateWindow);
    s.slateHeight = tk::InnerHeight(kSlateWindow);
    if (!tk::OpenSlateScreen(kSlateWindow)) {
        tk::CloseWindow(kSlateWindow);
        return;
    }
    s.slateOpen = 1;
    WriteRenderSlateSetting(1);
}

}  // namespace

int ShowSlate(int show, int parent) {
    SlateState& s = slateState;
    if (show != 0) {
        if (s.slateOpen == 0) OpenSlate(parent);
        if (s.slateOpen != 0) {
            tk::ShowWindow(kSlateWindow);
            s.slateShown = 1;
            loginState.slateVisible = 1;
            // The frame guards count on their timers ticking while it shows.
            if (tk::TimerExists(kLoginWindow, kSlateTimer)) tk::WakeTimer(kLoginWindow, kSlateTimer);
        }
        return 0;
    }
    if (s.slateOpen != 0) {
        // The screen was opened on this window, so it is closed before the window goes.
        tk::CloseSlateScreen();
        if (tk::WindowExists(kSlateWindow)) tk::CloseWindow(kSlateWindow);
        s.slateOpen = 0;
        WriteRenderSlateSetting(0);
    }
    s.slateShown = 0;
    loginState.slateVisible = 0;
    return 0;
}

}  // namespace qm
