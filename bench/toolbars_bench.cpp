// The toolbars of the shown main window, with the program's icons and fonts.
// Tick: the main loop's 40 ms toolbar timer when nothing changed; goal under
// 2 us. Forced redraw: the whole main toolbar at 1020 x 66; goal under 2 ms.
// Hover: the editor toolbar redrawn for another hovered button; goal under
// 1 ms.

#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/main_window_start.h"
#include "app/startup_resources.h"
#include "bench_support.h"
#include "core/resource_pack.h"
#include "model/session_state.h"
#include "model/user_settings.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/toolbar_state.h"
#include "ui/toolbars.h"
#include "ui/window_state.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMainToolbarHeight = 66;
constexpr int kBoldButton = 9;
constexpr int kItalicButton = 10;

void ClearToolbars() {
    qm::toolbarItems.mainToolbarItems.clear();
    qm::toolbarItems.editorToolbarItems.clear();
    qm::toolbarItems.studentToolbarItems.clear();
    qm::toolbarState.reset();
}

void LoadIconsAndFonts() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    qm::LoadIconImages(qm::ProgramPack());
    qm::LoadInterfaceFonts();
}

void OpenToolbarWindow() {
    bench::EnsureApplication();
    LoadIconsAndFonts();
    ClearToolbars();
    qm::programIdentity.programTitle = QStringLiteral("Quillmark");
    qm::programIdentity.mainEditionFlag = 1;
    qm::programIdentity.favouritesIcon = 136;
    qm::userSettings.ToolbarHeight = kMainToolbarHeight;
    qm::mainWindowLayout.reset();  // a window built again is laid out again
    qm::BuildMainWindow();
    qm::ShowMainWindowAtStart();
    QCoreApplication::processEvents();
    while (tk::PendingEvents() > 0) qm::RunMainLoopPass();
    // As the editor area's arrangement sizes it.
    tk::MoveControl(qm::kEditorToolbarCanvas, 0, 0, tk::ControlWidth(qm::kEditorSide), 33);
}

void CloseToolbarWindow() {
    for (int window : {qm::kRequesterWindow, qm::kMainWindow}) tk::CloseWindow(window);
    tk::ClearEvents();
    ClearToolbars();
    qm::programIdentity.reset();
}

void BM_MainToolbarTickWithNothingChanged(benchmark::State& state) {
    OpenToolbarWindow();
    qm::DrawMainToolbar(0, 1);
    for (auto _ : state) benchmark::DoNotOptimize(qm::DrawMainToolbar(-1, 0));
    state.counters["canvas_width"] = tk::ControlWidth(qm::kMainToolbarCanvas);
    CloseToolbarWindow();
}
BENCHMARK(BM_MainToolbarTickWithNothingChanged)->Unit(benchmark::kNanosecond);

void BM_MainToolbarForcedRedraw(benchmark::State& state) {
    OpenToolbarWindow();
    for (auto _ : state) benchmark::DoNotOptimize(qm::DrawMainToolbar(0, 1));
    state.counters["canvas_width"] = tk::ControlWidth(qm::kMainToolbarCanvas);
    state.counters["canvas_height"] = tk::ControlHeight(qm::kMainToolbarCanvas);
    CloseToolbarWindow();
}
BENCHMARK(BM_MainToolbarForcedRedraw)->Unit(benchmark::kMicrosecond);

void BM_EditorToolbarHoverChange(benchmark::State& state) {
    OpenToolbarWindow();
    int hovered = kBoldButton;
    for (auto _ : state) {
        hovered = hovered == kBoldButton ? kItalicButton : kBoldButton;
        benchmark::DoNotOptimize(qm::DrawEditorToolbar(hovered, 0));
    }
    state.counters["canvas_width"] = tk::ControlWidth(qm::kEditorToolbarCanvas);
    CloseToolbarWindow();
}
BENCHMARK(BM_EditorToolbarHoverChange)->Unit(benchmark::kMicrosecond);

}  // namespace
