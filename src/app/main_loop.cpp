/*
 * Runs the program's main loop: each pass polls for one event, hands it to the handler of its kind
 * and lets the windows redraw, or does idle work when no event was found. The handlers share
 * eventGlobals, which is filled before they are called. A pass reports the end of the loop once
 * quitRequested is set, as a close request for the main window can do. Control events push the
 * inactivity deadline forward, and the idle wait is worked out from that deadline.
 */
#include "app/main_loop.h"

#include "app/idle_work.h"
#include "app/inactivity_state.h"
#include "app/main_menu_commands.h"
#include "app/main_window_timers.h"
#include "admin/teacher_setup_window.h"
#include "app/app_state.h"
#include "app/window_sizes.h"
#include "core/clock.h"
#include "core/program_end.h"
#include "editor/batchscribe.h"
#include "handlers/event_dispatch.h"
#include "handlers/layout_editor_controls.h"
#include "handlers/main_window_handling.h"
#include "layout/layout_windows.h"
#include "model/auto_save.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "sync/sync_state.h"
#include "text/spelling_dictionary.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/slate.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/timer_dispatch.h"
#include "ui/window_state.h"

#include <QDateTime>

#include <limits>

namespace qm {

namespace {

void ControlEvent(const tk::Event& event) {
    RenewInactivityDeadline();
    eventGlobals.eventControl = event.control;
    HandleControlEvent(event);
}

}  // namespace

void PrepareMainLoop() {
    startupState.quitRequested = 0;
    SetWizardMenuText();
    if (CountVisibleReports() == 0 && signedIn.isAdministrator != 0) {
        // Set before the window is opened, so code that runs during the opening already finds the
        // flag.
        dialogFlags.quickstartAutoOpened = 1;
        OpenTeacherSetupWindow(signedIn.credentials, kMainWindow);
    }
}

bool RunMainLoopPass() {
    const tk::Event event = tk::PollEvent();
    eventGlobals.eventKind = event.kind;
    if (event.kind == tk::kEventNone) {
        RunIdlePass();
    } else {
        DispatchMainEvent(event);
        DrawAfterEvent(event.kind);
    }
    // Tested after the event is handled, so a close request ends the loop in the same pass.
    return startupState.quitRequested != 0 || ProgramEndRequested();
}

void RunMainLoop() {
    PrepareMainLoop();
    while (!RunMainLoopPass()) {
    }
}

void DispatchMainEvent(const tk::Event& event) {
    EventGlobals& e = eventGlobals;
    // RunMainLoopPass has stored the kind already; it is stored again for callers that come here
    // directly. The switch then writes just the fields that belong to the kind, so the others keep
    // the values of earlier events.
    e.eventKind = event.kind;
    e.eventSubtype = event.subtype;
    switch (event.kind) {
    case tk::kEventClose:
        HandleCloseRequest(event.window);
        break;
    case tk::kEventSize:
        e.eventWindowNumber = event.window;
        HandleSizeEvent(event.window);
        break;
    case tk::kEventMenu:
        HandleMainMenuEvent(event);
        break;
    case tk::kEventDrop:
        e.eventControl = event.control;
        HandleDropEvent(event);
        break;
    case tk::kEventControl:
        ControlEvent(event);
        break;
    case tk::kEventTimer:
        e.eventTimerNumber = event.timer;
        OnTimer(event.timer);
        break;
    case tk::kEventActivate:
    case tk::kEventDeactivate:
        if (event.window == kMainWindow) FollowMainWindowKeys();
        break;
    default:
        break;  // repaint, move, activate and the like are consumed
    }
}

void HandleCloseRequest(int window) {
    eventGlobals.eventWindowNumber = window;
    if (tk::WindowTitle(window).isEmpty()) return;
    // This test must come before the general one below, which would hide these two windows like
    // plain dialogs instead of cancelling them.
    if (window == kLayoutEditorWindow || window == kAdvancedLayoutWindow) {
        CancelLayoutWindow(window);
        return;
    }
    if (window != kMainWindow) {
        HideDialogWindow(window);
        return;
    }
    // The main window has no owner of its own.
    if (reportPage.batchscribeMode != 0) LeaveBatchscribeAsking();
    else startupState.quitRequested = 1;
}

int MainLoopIdleWaitMs() {
    if (loginState.slateVisible != 0 && tk::SlateScreenOpen()) return 16;
    // The acquire loads make sure that whatever a loader thread wrote before its releasing store
    // is visible here once the flag is seen.
    if (!DictionaryIsReady() || spellingFlags.userWordsAdded.load(std::memory_order_acquire) == 0 ||
        spellingFlags.spellingRedrawPending.load(std::memory_order_acquire) != 0)
        return 50;
    // A deadline already passed gives 0, not a negative wait: deadline 5000 at clock 5200 is -200,
    // raised to 0.
    qint64 wait = qMax<qint64>(0, inactivityState.inactivityDeadline - ElapsedMilliseconds());
    wait = qMin<qint64>(wait, AutoSaveCountdownWaitMs());
    return int(qMin<qint64>(wait, std::numeric_limits<int>::max()));
}

void RenewInactivityDeadline() { inactivityState.inactivityDeadline = ElapsedMilliseconds() + kInactivityLimitMs; }

}  // namespace qm
