// The login loop while the teacher does nothing: each pass waits up to 1 ms
// for an event, does the idle work and sleeps 1 ms, so the process should
// mostly sleep. Reported as CPU milliseconds per wall second (10 = 1% of a
// core).

#include "app/login_loop.h"
#include "app/login_windows.h"
#include "app/state.h"
#include "bench_support.h"
#include "model/session_state.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using bench::CpuMsPerWallSecond;
using bench::EnsureApplication;

constexpr double kSecondsPerIteration = 1.0;

void BM_LoginLoopIdle(benchmark::State& state) {
    EnsureApplication();
    QTemporaryDir folder;  // no known accounts, no settings
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(folder.path());
    qm::programIdentity.programTitle = QStringLiteral("Quillmark");
    qm::dataFolders.programDataFolder = folder.path() + QLatin1Char('/');
    qm::BuildLoginWindows();
    tk::CloseWindow(0);  // messages, were there any, would wait on screen
    tk::ShowWindow(qm::kTeacherLoginWindow);
    tk::ClearEvents();

    double cpuMsPerSecond = 0;
    for (auto _ : state) cpuMsPerSecond += CpuMsPerWallSecond(kSecondsPerIteration, [] { qm::RunLoginLoopPass(1); });
    state.counters["cpu_ms_per_s"] = cpuMsPerSecond / double(state.iterations());

    for (int window : {1, 6}) tk::CloseWindow(window);
    tk::ClearEvents();
    qm::dataFolders.reset();
    qm::programIdentity.reset();
    QDir::setCurrent(previousFolder);
}
BENCHMARK(BM_LoginLoopIdle)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
