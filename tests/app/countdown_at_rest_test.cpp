// The auto-save countdown of a main window at rest: it counts in whole
// minutes, and the main loop sleeps until its text next changes or the save
// is due, so that a window at rest with auto-save on wakes no more than one
// with it off.

#include "app/session_window_fixture.h"

#include "app/idle_work.h"
#include "app/inactivity_state.h"
#include "app/main_window_timers.h"
#include "core/clock.h"
#include "model/auto_save_state.h"
#include "text/text_state.h"
#include "toolkit/status_bar.h"
#include "toolkit/timers.h"
#include "ui/main_menus.h"
#include "ui/timer_dispatch.h"

#include <QElapsedTimer>
#include <QTimer>

namespace countdown_at_rest {

using namespace qm;
using session_test::SessionWindow;

struct CountdownAtRest : SessionWindow {
    void SetUp() override {
        SessionWindow::SetUp();
        InstallMainWindowTimerWork();
        StartMainWindowTimers();
        RenewInactivityDeadline();
        startupResources.programVersion = signInState.newestVersion;
        spellingFlags.dictionaryReady.store(1);
        spellingFlags.userWordsAdded.store(1);
        tk::ActivateWindow(kMainWindow);
        if (!tk::StatusBarExists(kMainStatusBar)) BuildMainStatusBar();
        Settle();
    }

    static bool AnyTimerRunning() {
        for (int timer : {kRedrawTimer, kToolbarTimer, kStatusTimer, kAppearanceTimer})
            if (tk::TimerRunning(kMainWindow, timer)) return true;
        return false;
    }
};

TEST_F(CountdownAtRest, TheLoopSleepsUntilTheTextChanges) {
    userSettings.AutoSave = 3;  // an hour
    struct Case {
        qint64 left;
        qint64 sleepsSeconds;  // whole seconds before the next change
    };
    const Case cases[] = {
        {3600, 60}, {3541, 1}, {121, 1}, {120, 60}, {61, 1}, {60, 60}, {1, 1}, {0, 1}, {-5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        autoSaveState.nextAutoSaveTime = now + c.left;
        const qint64 wait = AutoSaveCountdownWaitMs();
        EXPECT_GT(wait, (c.sleepsSeconds - 1) * 1000);
        EXPECT_LE(wait, c.sleepsSeconds * 1000 + 5);
        EXPECT_LE(MainLoopIdleWaitMs(), wait);
    }
    userSettings.AutoSave = 0;
    EXPECT_GT(MainLoopIdleWaitMs(), 24 * 3600 * 1000) << "off: only the seven-day limit";
}

// Real passes of the main loop on the real clock for two and a half seconds:
// the countdown is written once and the loop wakes for nothing else.
TEST_F(CountdownAtRest, AWindowAtRestWithAutoSaveOnNeitherWakesNorRepaintsEachSecond) {
    programClock.secondsNow = nullptr;
    userSettings.AutoSave = 3;
    autoSaveState.nextAutoSaveTime = NowSeconds() + 3000;
    Settle();
    QElapsedTimer settling;
    settling.start();
    while (AnyTimerRunning() && settling.elapsed() < 60000) RunMainLoopPass();
    ASSERT_FALSE(AnyTimerRunning()) << "the opening's work is done and the timers rest";

    int idlePasses = 0;
    QStringList shown;
    QTimer::singleShot(2500, Qt::PreciseTimer, [] {  // a tick of a timer without work ends the last sleep
        tk::Event nothing;
        nothing.kind = tk::kEventTimer;
        nothing.window = kMainWindow;
        nothing.timer = 99;
        tk::QueueEvent(nothing);
    });
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2500) {
        RunMainLoopPass();
        if (eventGlobals.eventKind != tk::kEventNone) continue;
        ++idlePasses;
        const QString text = tk::StatusText(kMainStatusBar, 3);
        if (shown.isEmpty() || shown.last() != text) shown << text;
    }
    EXPECT_EQ(shown, QStringList{QStringLiteral("Auto save: 50 mins")});
    EXPECT_LE(idlePasses, 2) << "a pass, then a sleep until the next minute";
    GrabWindow(kMainWindow, QStringLiteral("countdown_at_rest.png"));
}

}  // namespace countdown_at_rest
