// The login loop while the teacher does nothing: it sleeps until an event,
// so a tick of no timer's is queued when the time is up. Reported as CPU
// milliseconds per wall second (10 = 1% of a core) and the loop's wake-ups a
// second.

#include "app/app_state.h"
#include "app/login_loop.h"
#include "app/login_windows.h"
#include "bench_loop.h"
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
            bench::IdleCostOf(kSecondsPerIteration, [] { qm::RunLoginLoopPass(qm::LoginLoopWaitMs()); },
                              bench::QueueNothingEvent<qm::kLoginWindow>);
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
