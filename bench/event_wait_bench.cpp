// Waiting in the toolkit. An idle window whose loop waits for events should
// leave the process asleep (goal: under 10 ms of CPU per wall second); the
// Slate screen's flips are paced at 60 a second even without vertical sync
// (goal: at most 60 flips per second).

#include "bench_support.h"
#include "toolkit/events.h"
#include "toolkit/slate.h"
#include "toolkit/timers.h"
#include "toolkit/windows.h"

#include <benchmark/benchmark.h>

namespace {

using bench::CpuMsPerWallSecond;
using bench::EnsureApplication;

constexpr int kEventWindow = 1;

void BM_IdleWindowWait(benchmark::State& state) {
    EnsureApplication();
    tk::OpenWindow(kEventWindow, 300, 200, QStringLiteral("Idle"), tk::kWindowCloseBox);
    tk::ShowWindow(kEventWindow);
    tk::AddTimer(kEventWindow, 3, 2000);  // a timer far apart keeps the loop honest
    double cpuMsPerSecond = 0;
    for (auto _ : state) cpuMsPerSecond += CpuMsPerWallSecond(1.0, [] { tk::WaitEvent(1000); });
    state.counters["cpu_ms_per_s"] = cpuMsPerSecond / double(state.iterations());
    tk::RemoveTimer(kEventWindow, 3);
    tk::CloseWindow(kEventWindow);
    tk::ClearEvents();
}
BENCHMARK(BM_IdleWindowWait)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_SlateFlip(benchmark::State& state) {
    EnsureApplication();
    tk::OpenWindow(kEventWindow, 160, 120, QStringLiteral("Slate"), tk::kWindowBorderless);
    tk::ShowWindow(kEventWindow);
    if (!tk::InitSlateScreen() || !tk::OpenSlateScreen(kEventWindow)) {
        state.SkipWithError("no Slate screen");
        tk::CloseWindow(kEventWindow);
        return;
    }
    for (auto _ : state) tk::FlipSlateScreen();
    // items_per_second is the flip rate.
    state.SetItemsProcessed(state.iterations());
    tk::CloseSlateScreen();
    tk::CloseWindow(kEventWindow);
    tk::ClearEvents();
}
BENCHMARK(BM_SlateFlip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
