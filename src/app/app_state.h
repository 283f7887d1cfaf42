#pragma once

// Global state of the start-up, login and main loops. Each group of globals
// is one plain struct with a reset() that tests call.

#include <QString>

#include <array>
#include <functional>

namespace qm {

// ---- start-up messages (startup_message.cpp) ----
// When set, ShowStartupMessage hands its title and text here instead of
// showing a system alert (tests capture them; later the requester).
struct StartupMessages {
    void (*hook)(const QString& title, const QString& text) = nullptr;
    void reset() { *this = StartupMessages(); }
};
inline StartupMessages startupMessages;

// ---- the event being handled by the login and main loops (login_loop.cpp) ----
struct EventGlobals {
    int eventKind = 0;  // 0 none, 1 menu, 2 close, 3 control, 6 size, 11 drop, 15 timer
    int eventSubtype = 0;
    int eventControl = 0;
    int eventMenuNumber = 0;
    int eventTimerNumber = 0;
    int eventWindowNumber = -1;
    void reset() { *this = EventGlobals(); }
};
inline EventGlobals eventGlobals;

// ---- the login window, its loop and the sign-in (login_windows.cpp, login_loop.cpp, sign_in.cpp) ----
struct LoginState {
    QString baseWindowTitle;    // programTitle + " x64"
    QString lastAccountText;    // text of control 76 last seen by the loop's idle part
    int idleSinceEvent = 0;     // the idle part has run since the last event
    int appearanceWarned = 0;
    int slateVisible = 0;       // set by the Slate window's owner
    int slateFrameCount = 0;
    int slateSpriteX = 0;
    int slateSpriteY = 0;
    int slateStepX = 0;
    int slateStepY = 0;
    void reset() { *this = LoginState(); }
};
inline LoginState loginState;

// ---- the Slate window (slate_window.cpp) ----
struct SlateState {
    int slateOpen = 0;    // window 8 and its screen exist
    int slateShown = 0;   // window 8 is shown
    int screenReady = 0;  // the screen system was started once
    int slateWidth = 0;
    int slateHeight = 0;
    void reset() { *this = SlateState(); }
};
inline SlateState slateState;

// ---- the main loop's idle work (idle_work.cpp) ----
struct IdleWorkState {
    // Last seen states of the Grid Layout editor's spins 723, 727, 724, 725
    // and 726; kept when the editor closes.
    std::array<qint32, 5> gridSpinMemory{};
    int schoolAlertShown = 0;      // the administration notice was considered
    qint64 autoSaveSecondsLeft = 0;
    QString shownAutoSaveText;     // the countdown text field 3 shows
    void reset() { *this = IdleWorkState(); }
};
inline IdleWorkState idleWorkState;

// Every global of this folder back to its start value, hooks emptied
// included: a test starts from here.
void ResetAppState();

}  // namespace qm
