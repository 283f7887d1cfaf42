// The login loop while the teacher does nothing: each pass waits up to 1 ms
// for an event, does the idle work and sleeps 1 ms, so the process should
// mostly sleep. Reported as CPU milliseconds per wall second (10 = 1% of a
// core).

#include "app/app_state.h"
#include "app/login_loop.h"
#include "app/login_windows.h"
#include "bench_support.h"
#include "model/session_state.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/ui_state.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using bench::EnsureApplication;

constexpr double kSecondsPerIteration = 5.0;

void BM_LoginLoopIdle(benchmark::State& state) {
    EnsureApplication();
    QTemporaryDir folder;  // no known accounts, no settings
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
    qm::programIdentity.programTitle = QStringLiteral("Quillmark");
    qm::dataFolders.programDataFolder = folder.path() + QLatin1Char('/');
    qm::BuildLoginWindows();
    qm::requesterState.owner = qm::kNoRequesterOwner;  // messages, were there any, would wait on screen
    tk::ShowWindow(qm::kLoginWindow);
    tk::ClearEvents();

    bench::IdleCost total;
    for (auto _ : state) {
        const bench::IdleCost cost =
            bench::IdleCostOf(kSecondsPerIteration, [] { qm::RunLoginLoopPass(qm::LoginLoopWaitMs()); });
        total.cpuMsPerSecond += cost.cpuMsPerSecond;
        total.wakeupsPerSecond += cost.wakeupsPerSecond;
    }
    state.counters["cpu_ms_per_s"] = total.cpuMsPerSecond / double(state.iterations());
    state.counters["wakeups_per_s"] = total.wakeupsPerSecond / double(state.iterations());

    for (int window : {1, 6}) tk::CloseWindow(window);
    tk::ClearEvents();
    qm::dataFolders.reset();
    qm::programIdentity.reset();
    QDir::setCurrent(previousFolder);
}
BENCHMARK(BM_LoginLoopIdle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
