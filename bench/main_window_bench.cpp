// The main window as start-up shows it. Size events: the window resized back
// and forth and every event that causes (its own size event, then its
// splitters re-arranging their areas) handled by the main loop; goal under
// 2 ms each. Idle: the main loop with nothing to do for 10 s, reported as CPU
// milliseconds per wall second (10 = 1% of a core); goal under 10.

#include "app/main_loop.h"
#include "app/inactivity_state.h"
#include "app/main_window.h"
#include "app/main_window_start.h"
#include "bench_support.h"
#include "core/clock.h"
#include "model/session_state.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/window_state.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using bench::EnsureApplication;

constexpr int kSizeEvents = 100;
constexpr double kIdleSeconds = 10.0;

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
    bench::IdleCost total;
    for (auto _ : state) {
        const bench::IdleCost cost = bench::IdleCostOf(kIdleSeconds, [] { qm::RunMainLoopPass(); });
        total.cpuMsPerSecond += cost.cpuMsPerSecond;
        total.wakeupsPerSecond += cost.wakeupsPerSecond;
    }
    state.counters["cpu_ms_per_s"] = total.cpuMsPerSecond / double(state.iterations());
    state.counters["wakeups_per_s"] = total.wakeupsPerSecond / double(state.iterations());
    CloseMainWindowForBench();
}
BENCHMARK(BM_MainWindowIdle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
