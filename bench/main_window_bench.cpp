// The main window as start-up shows it. Size events: the window resized back
// and forth and every event that causes (its own size event, then its
// splitters re-arranging their areas) handled by the main loop; goal under
// 2 ms each. Idle: the main loop with nothing to do for 10 s, the dictionary
// loaded and auto-save on as after start-up, reported as CPU milliseconds per
// wall second (10 = 1% of a core) and the loop's wake-ups a second; goals
// under 10 and under 2. The loop sleeps until an event, so a tick of no
// timer's is queued when the time is up.

#include "app/main_loop.h"
#include "app/inactivity_state.h"
#include "app/main_window.h"
#include "app/main_window_start.h"
#include "bench_loop.h"
#include "bench_support.h"
#include "model/auto_save.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "text/text_state.h"
#include "core/clock.h"
#include "model/session_state.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/window_state.h"

#include <QCoreApplication>

#include <utility>

#include <benchmark/benchmark.h>

namespace {

using bench::EnsureApplication;

constexpr int kSizeEvents = 100;
constexpr double kIdleSeconds = 10.0;
constexpr double kSettleSeconds = 1.5;  // start-up's timers come to rest
constexpr qint64 kAutoSaveHour = 3;

void OpenMainWindowForBench() {
    EnsureApplication();
    qm::programIdentity.programTitle = QStringLiteral("Quillmark");
    qm::programIdentity.mainEditionFlag = 1;
    qm::BuildMainWindow();
    qm::ShowMainWindowAtStart();
    QCoreApplication::processEvents();
    while (tk::PendingEvents() > 0) qm::RunMainLoopPass();
}

void CloseMainWindowForBench() {
    for (int window : {qm::kRequesterWindow, qm::kMainWindow}) tk::CloseWindow(window);
    tk::ClearEvents();
    qm::programIdentity.reset();
}

void BM_MainWindowSizeEvents(benchmark::State& state) {
    OpenMainWindowForBench();
    int handled = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSizeEvents; ++i) {
            tk::SetInnerSize(qm::kMainWindow, i % 2 ? 1020 : 1400 - i, i % 2 ? 700 : 900 - i);
            QCoreApplication::processEvents();
            while (tk::PendingEvents() > 0) qm::RunMainLoopPass();
            ++handled;
        }
    }
    state.counters["size_events"] = handled;
    state.counters["ms_per_event"] =
        benchmark::Counter(double(handled), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    CloseMainWindowForBench();
}
BENCHMARK(BM_MainWindowSizeEvents)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MainWindowIdle(benchmark::State& state) {
    OpenMainWindowForBench();
    // Nothing may end the loop meanwhile.
    qm::inactivityState.inactivityDeadline = qm::ElapsedMilliseconds() + qm::kInactivityLimitMs;
    // As the program is once its dictionary has loaded.
    const int dictionaryReady = qm::spellingFlags.dictionaryReady.exchange(1);
    const int userWordsAdded = qm::spellingFlags.userWordsAdded.exchange(1);
    const qint64 autoSave = std::exchange(qm::userSettings.AutoSave, kAutoSaveHour);
    // No newer version: an earlier benchmark's sign-in may have left one, and
    // the Update button would blink by the second.
    const QString newest = std::exchange(qm::signInState.newestVersion, qm::startupResources.programVersion);
    qm::ScheduleNextAutoSave(qm::userSettings.AutoSave);
    const auto pass = [] { qm::RunMainLoopPass(); };
    bench::IdleCostOf(kSettleSeconds, pass, bench::QueueNothingEvent<qm::kMainWindow>);
    bench::IdleCost total;
    for (auto _ : state) {
        const bench::IdleCost cost = bench::IdleCostOf(kIdleSeconds, pass, bench::QueueNothingEvent<qm::kMainWindow>);
        total.cpuMsPerSecond += cost.cpuMsPerSecond;
        total.wakeupsPerSecond += cost.wakeupsPerSecond;
    }
    state.counters["cpu_ms_per_s"] = total.cpuMsPerSecond / double(state.iterations());
    state.counters["wakeups_per_s"] = total.wakeupsPerSecond / double(state.iterations());
    qm::spellingFlags.dictionaryReady.store(dictionaryReady);
    qm::spellingFlags.userWordsAdded.store(userWordsAdded);
    qm::userSettings.AutoSave = autoSave;
    qm::signInState.newestVersion = newest;
    CloseMainWindowForBench();
}
BENCHMARK(BM_MainWindowIdle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
