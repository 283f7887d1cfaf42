// The main loop's idle work on a main window where nothing changes: every
// step only compares (status bar, watchers, flags), then the seven-day limit.
// The 1 ms sleep that follows in the loop is not part of it. Goal: under 5 µs
// a pass.

#include "app/idle_work.h"
#include "app/inactivity_state.h"
#include "app/main_window.h"
#include "app/wiring.h"
#include "bench_support.h"
#include "core/clock.h"
#include "model/auto_save_state.h"
#include "model/session_state.h"
#include "model/user_settings.h"
#include "toolkit/windows.h"
#include "ui/main_menus.h"
#include "ui/window_state.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_IdlePassThatChangesNothing(benchmark::State& state) {
    bench::EnsureApplication();
    qm::programIdentity.programTitle = QStringLiteral("Quillmark");
    qm::programIdentity.mainEditionFlag = 1;
    qm::BuildMainWindow();
    qm::BuildMainStatusBar();
    tk::ShowWindow(qm::kMainWindow);
    QCoreApplication::processEvents();
    qm::userSettings.AutoSave = 3;
    // A countdown that shows the same text for the whole run.
    const qint64 now = qm::NowSeconds();
    qm::programClock.secondsNow = [now] { return now; };
    qm::autoSaveState.nextAutoSaveTime = now + 3600;
    qm::inactivityState.inactivityDeadline = qm::ElapsedMilliseconds() + qm::kInactivityLimitMs;
    qm::RunIdleWork();  // the first pass writes the status bar
    for (auto _ : state) qm::RunIdleWork();
    tk::CloseWindow(qm::kMainWindow);
    qm::programClock.reset();
    qm::programIdentity.reset();
}
BENCHMARK(BM_IdlePassThatChangesNothing)->Unit(benchmark::kMicrosecond);

}  // namespace
