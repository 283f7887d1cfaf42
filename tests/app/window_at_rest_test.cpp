// The main window with the demo school's pupil open, its timers started as
// start-up starts them, driven by the main loop: at rest no timer ticks and
// the loop sleeps; a key typed into the page is drawn at once and the timers
// rest again; the auto-save countdown still saves when due.

#include "app/session_window_fixture.h"

#include "app/inactivity_state.h"
#include "app/main_loop.h"
#include "app/main_window_timers.h"
#include "app/startup_resources.h"
#include "model/session_state.h"
#include "model/auto_save_state.h"
#include "text/text_state.h"
#include "toolkit/status_bar.h"
#include "toolkit/timers.h"
#include "render/page_item_widgets.h"
#include "ui/timer_dispatch.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

namespace {

using namespace qm;
using session_test::SessionWindow;

constexpr int kUnusedTimer = 99;

struct WindowAtRest : SessionWindow {
    int ticks[3] = {0, 0, 0};  // timer events of timers 0 to 2 the loop handled

    void SetUp() override {
        SessionWindow::SetUp();
        InstallMainWindowTimerWork();
        StartMainWindowTimers();
        RenewInactivityDeadline();
        // No newer version: the Update button has no reason to blink.
        startupResources.programVersion = signInState.newestVersion;
    }

    static bool AnyTimerRunning() {
        for (int timer : {kRedrawTimer, kToolbarTimer, kStatusTimer, kAppearanceTimer})
            if (tk::TimerRunning(kMainWindow, timer)) return true;
        return false;
    }

    void Pass() {
        RunMainLoopPass();
        if (eventGlobals.eventKind == tk::kEventTimer && eventGlobals.eventTimerNumber <= kStatusTimer)
            ++ticks[eventGlobals.eventTimerNumber];
    }

    // Main loop passes until `done` holds or `limitMs` passed; whether it held.
    template <typename Done>
    bool PassUntil(Done done, int limitMs = 5000) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > limitMs) return false;
            Pass();
        }
        return true;
    }

    // Passes for `ms`; ends with the tick of a timer without work, which
    // wakes the loop asleep until an event and nothing else. The passes end
    // when that tick comes, not by a clock of their own: a clock started
    // after the timer could still read under `ms` when the tick is taken,
    // and the next pass would then sleep for days.
    static void QueueNothing() {
        tk::Event nothing;
        nothing.kind = tk::kEventTimer;
        nothing.window = kMainWindow;
        nothing.timer = kUnusedTimer;
        tk::QueueEvent(nothing);
    }

    void PassFor(int ms) {
        bool woken = false;
        QTimer::singleShot(ms, Qt::PreciseTimer, [&woken] {
            woken = true;
            QueueNothing();
        });
        while (!woken) Pass();
    }

    void Type(PageItem& item, QChar character) {
        QWidget* canvas = tk::detail::ControlWidget(WidgetOf(item).gadget);
        ASSERT_NE(canvas, nullptr);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(canvas, &press);
        QApplication::sendEvent(canvas, &release);
    }
};

TEST_F(WindowAtRest, NoTimerTicksUntilWorkComesAndTheWorkIsStillDone) {
    ASSERT_TRUE(PassUntil([] { return !AnyTimerRunning(); })) << "the opening's work is done and the timers rest";

    // The dictionary's work done and no countdown: nothing is due for days.
    spellingFlags.dictionaryReady.store(1);
    spellingFlags.userWordsAdded.store(1);
    userSettings.AutoSave = 0;
    for (int& count : ticks) count = 0;
    PassFor(1500);
    EXPECT_EQ(ticks[kRedrawTimer] + ticks[kToolbarTimer] + ticks[kStatusTimer], 0) << "a window at rest";
    EXPECT_FALSE(AnyTimerRunning());
    EXPECT_GT(MainLoopIdleWaitMs(), 24 * 3600 * 1000) << "the loop sleeps until the seven-day limit";

    // A key typed into the page: drawn by the pass that took it; the woken
    // timer finds nothing left and rests.
    PageItem* text = FirstReportText();
    ASSERT_NE(text, nullptr);
    text->active = 1;
    Type(*text, QLatin1Char('Q'));
    EXPECT_TRUE(tk::TimerRunning(kMainWindow, kRedrawTimer)) << "the key woke the drawing";
    ASSERT_TRUE(PassUntil([text] { return text->text.contains(QLatin1Char('Q')) && text->drawn == 1; }));
    ASSERT_TRUE(PassUntil([] { return !AnyTimerRunning(); }));

    // The countdown reaches its moment without any event, and saves.
    userSettings.AutoSave = 1;
    autoSaveState.nextAutoSaveTime = now + 1;
    tk::ActivateWindow(kMainWindow);
    Settle();
    now += 2;
    // After the save the loop sleeps until the countdown's next minute.
    QTimer::singleShot(500, [] { QueueNothing(); });
    ASSERT_TRUE(PassUntil([this] { return autoSaveState.nextAutoSaveTime > now + 60; }));
    EXPECT_NE(SavedBody().find("Q"), std::string::npos) << "the typed paragraph went to the service";

    // A newer version found meanwhile: the Update button blinks by the second.
    ASSERT_TRUE(PassUntil([] { return !AnyTimerRunning(); }));
    signInState.newestVersion = QStringLiteral("2099r1.0.00");
    PassFor(50);
    EXPECT_TRUE(tk::TimerRunning(kMainWindow, kStatusTimer));
    ticks[kStatusTimer] = 0;
    PassFor(2500);
    EXPECT_GE(ticks[kStatusTimer], 2);
}

}  // namespace
