/*
 * Drives the login window until somebody is signed in or the program is to end. Each pass waits
 * for one event and either handles it or, when none came, does the idle work: it compares the
 * account text with the last one seen and draws a Slate frame if that screen is open. The flag
 * idleSinceEvent links the two halves, giving one idle pass after events and then a wait without
 * limit. Handlers do not leave the loop themselves; they set startupState, which is tested at the
 * end of the pass.
 */
#include "app/slate_window.h"
#include "app/login_loop.h"

#include "app/app_state.h"
#include "app/login_account_view.h"
#include "app/login_commands.h"
#include "app/login_windows.h"
#include "app/sign_in.h"
#include "app/support_links.h"
#include "core/messages.h"
#include "core/program_end.h"
#include "net/help_pages.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "net/known_accounts.h"
#include "net/update_check.h"
#include "toolkit/control_actions.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/slate.h"
#include "toolkit/system.h"
#include "toolkit/threads.h"
#include "toolkit/timers.h"
#include "ui/window_headers.h"

namespace qm {

namespace {

constexpr int kSlateSprite = 0;
// Compared with the frames drawn since the last tick of the Slate timer, which runs at 1000 ms.
// Waits of 16 ms give about 62 frames in that time, so more than 80 means that the waits are not
// holding the pace.
constexpr int kLoginSlateFrameLimit = 80;

// Return arrives as a menu shortcut without a control number, so the focused control is looked up
// and put into eventControl first.
void ReturnKey() {
    EventGlobals& e = eventGlobals;
    e.eventControl = tk::FocusedControl(kLoginWindow);
    switch (e.eventControl) {
    case kAccountCombo:
        SearchAccount();
        break;
    case kPasswordField:
        startupState.loginMode = 0;
        SignIn();
        break;
    case kOfflineButton:
        startupState.loginMode = 1;
        SignIn();
        break;
    default: {
        // Return elsewhere signs nobody in, but an unfinished form says what it lacks.
        const QString missing = MissingSignInEntry();
        if (!missing.isEmpty()) ShowWarningMessage(missing);
        break;
    }
    }
}

void MenuEvent(int menu) {
    eventGlobals.eventMenuNumber = menu;
    if (menu == kOpenDataFolderMenu) OpenWithSystem(dataFolders.programDataFolder, QString());
    else if (menu == kLoginReturnMenu) ReturnKey();
}

// Warns once per departure from the mode the program started in. Started light, a change to dark
// warns and further checks stay quiet; going back to light clears the flag, so the next change to
// dark warns again.
void AppearanceCheck() {
    LoginState& s = loginState;
    const int dark = tk::IsDarkMode() ? 1 : 0;
    if (dark == firstValues.darkMode) {
        s.appearanceWarned = 0;
        return;
    }
    if (s.appearanceWarned != 0) return;
    // Set before the message opens, so that a check made while it is showing does not open a
    // second one.
    s.appearanceWarned = 1;
    ShowWarningMessage(QStringLiteral("Light/Dark mode has changed") + QChar(char16_t(27)) +
                       QStringLiteral("You should restart ") + programIdentity.programTitle +
                       QStringLiteral(" because your computer has changed from either light to dark mode or dark to "
                                      "light mode (or change it back!)."));
}

void TimerEvent(int timer) {
    eventGlobals.eventTimerNumber = timer;
    if (timer == kSlateTimer) {
        // The Slate window's owner closes it when frames are not paced.
        if (loginState.slateFrameCount > kLoginSlateFrameLimit && loginState.slateVisible != 0) {
            ShowSlate(0, kLoginWindow);
        }
        // Starting from zero at each tick makes the count a rate per interval and not a running
        // total.
        loginState.slateFrameCount = 0;
        if (loginState.slateVisible == 0) tk::RestTimer(kLoginWindow, kSlateTimer);
    } else if (timer == kAppearanceTimer) {
        AppearanceCheck();
    }
}

// One step of a bounded move: at an edge the sprite stays and turns.
void StepAxis(int& position, int& step, int limit) {
    // With limit 800, position 790 and step 10, next is 800: the sprite stays at 790 for this
    // frame, the step becomes -10, and the following frame moves it to 780.
    const int next = position + step;
    if (next >= 0 && next < limit) position = next;
    else step = -step;
}

void SlateFrame() {
    LoginState& s = loginState;
    // Flipping first shows the picture drawn in the previous pass; the rest of the function
    // prepares the one for the next flip.
    tk::FlipSlateScreen();
    ++s.slateFrameCount;
    tk::ClearSlateScreen(0x000000);
    // Covers the first frame and a sprite that has since been lost. Creation can fail, which is
    // why existence is tested again before the sprite is displayed.
    if (!tk::SpriteExists(kSlateSprite) && tk::CreateSprite(kSlateSprite, 20, 20) >= 0) {
        if (tk::StartDrawingSprite(kSlateSprite)) {
            tk::FillBox(0, 0, 20, 20, 0x9B00FF);
            tk::FillBox(5, 5, 10, 10, 0xFF009B);
            tk::StopDrawing();
        }
        s.slateStepX = s.slateStepY = 10;
    }
    if (tk::SpriteExists(kSlateSprite)) tk::DisplaySprite(kSlateSprite, s.slateSpriteX, s.slateSpriteY);
    StepAxis(s.slateSpriteX, s.slateStepX, tk::SlateScreenWidth());
    StepAxis(s.slateSpriteY, s.slateStepY, tk::SlateScreenHeight());
}

}  // namespace

void CloseDuringLogin() {
    ConnectionSettingsState& c = connectionSettingsState;
    // Asked only if StoreConnectionOption has counted a change. The answer 7 sets the count to
    // zero and so drops the changes; another answer leaves it standing.
    if (c.connectionSettingsChanged != 0 && AskYesNo(QStringLiteral("Do you want to save any changes?")) == 7)
        c.connectionSettingsChanged = 0;
    CheckForUpdate();
    startupState.quitRequested = 1;
}

void HandleLoginEvent(const tk::Event& event) {
    // Makes the next wait 0, so events already queued are taken first and the idle part follows as
    // soon as there are none.
    loginState.idleSinceEvent = 0;
    EventGlobals& e = eventGlobals;
    e.eventKind = event.kind;
    e.eventSubtype = event.subtype;
    e.eventWindowNumber = event.window;
    switch (event.kind) {
    case tk::kEventClose:
        CloseDuringLogin();
        break;
    case tk::kEventSize:
        DrawWindowHeader(kLoginWindow);
        break;
    case tk::kEventControl:
        e.eventControl = event.control;
        // As in the main loop: a focus or pointer moving over a control is
        // no use of it.
        if (tk::IsControlAction(event)) HandleLoginControl(event.control, event.subtype);
        break;
    case tk::kEventMenu:
        MenuEvent(event.menu);
        break;
    case tk::kEventTimer:
        TimerEvent(event.timer);
        break;
    default:
        break;
    }
}

void LoginLoopIdle() {
    loginState.idleSinceEvent = 1;
    const QString text = tk::GetText(kAccountCombo);
    // Compares the text exactly as typed, whereas UpdateLoginWindow keeps its own normalised copy
    // in lower case. Typing "ABC" over "abc" therefore causes a refresh but no new reading of the
    // users.
    if (text != loginState.lastAccountText) {
        loginState.lastAccountText = text;
        RefreshLoginWindow(QString());
    }
    if (loginState.slateVisible != 0 && tk::SlateScreenOpen()) SlateFrame();
}

bool RunLoginLoopPass(int waitMs) {
    const tk::Event event = tk::WaitEvent(waitMs);
    eventGlobals.eventKind = event.kind;
    if (event.kind == tk::kEventNone) LoginLoopIdle();
    else HandleLoginEvent(event);
    // Tested after the event has been handled, so a sign-in or close ends the loop in the same
    // pass.
    return startupState.signedIn != 0 || startupState.quitRequested != 0 || ProgramEndRequested();
}

// The idle part looks at the typed account once after each event, and only
// then: typing in it is an event. The Slate screen, when shown, wants about
// 60 frames a second. Events end the wait at once.
int LoginLoopWaitMs() {
    if (loginState.slateVisible != 0 && tk::SlateScreenOpen()) return 16;
    return loginState.idleSinceEvent != 0 ? -1 : 0;
}

void RunLoginLoop() {
    CheckKnownLoginsAge(tk::GetText(kAccountCombo));
    // The wait is worked out anew for every pass, because the last one may have opened the Slate
    // screen or cleared idleSinceEvent.
    while (!RunLoginLoopPass(LoginLoopWaitMs())) {
    }
}

}  // namespace qm
