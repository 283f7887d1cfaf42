/*
 * Measures what one mouse move over the main toolbar costs, from the Qt event to the redrawn
 * canvas. The toolbar is built once from the real icons; then the pointer jumps between the
 * middles of the first two items. Each move is sent straight to the canvas widget, which queues
 * toolkit events, and the loop hands the control events to the main window handler. The toolbar
 * items and drawing state are global and are cleared before and after.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QString>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "app/startup_resources.h"
#include "app/toolbar_buttons.h"
#include "bench_support.h"
#include "core/resource_pack.h"
#include "handlers/main_window_handling.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/toolbar_state.h"
#include "ui/toolbars.h"
#include "ui/window_state.h"

namespace {

// The main toolbar with the program's icons, as the sign-in builds it.
void OpenMainToolbar() {
    // The icons are decoded into their slots before the toolbar is built and drawn.
    for (int slot = 0; slot < qm::kIconTableSlots; ++slot)
        tk::DecodeImage(qm::LoadPackEntry(qm::ProgramPack(), qm::IconEntries(slot).plain), slot);
    qm::LoadInterfaceFonts();
    tk::OpenWindow(qm::kMainWindow, 1100, 700, QStringLiteral("Quillmark"), 0);
    tk::AddContainer(qm::kToolbarFrame, tk::Place{qm::kMainWindow, 0, 0, 1100, 80});
    tk::AddCanvas(qm::kMainToolbarCanvas, tk::Place{qm::kMainWindow, 0, 0, 1100, 80, qm::kToolbarFrame},
                  tk::kTakesKeys);
    tk::ShowWindow(qm::kMainWindow);
    qm::toolbarItems.mainToolbarItems.clear();
    qm::toolbarState.reset();
    qm::BuildMainToolbar();
    // Drawn once here, so that the timed moves start from a finished toolbar.
    qm::DrawMainToolbar(0, 1);
}

// A mouse move from one item to the next, as the canvas reports it, through
// the control handler to the toolbar redrawn with the new item hovered.
void BM_MainToolbarHover(benchmark::State& state) {
    bench::EnsureApplication();
    OpenMainToolbar();
    QWidget* canvas = tk::detail::ControlWidget(qm::kMainToolbarCanvas);
    const QList<qm::ToolbarItem>& items = qm::toolbarItems.mainToolbarItems;
    // The middle of an item, from the positions BuildMainToolbar gave it, so these lines must
    // follow OpenMainToolbar.
    const int first = (items.at(0).xStart + items.at(0).xEnd) / 2;
    const int second = (items.at(1).xStart + items.at(1).xEnd) / 2;
    // Drops events left from opening the window, which the first pass would otherwise serve.
    tk::ClearEvents();
    int turn = 0;
    for (auto _ : state) {
        // Starts with the second item and changes item on each pass, so the hovered item differs
        // every time. Height 30 lies within the 80 points of the canvas.
        const QPoint at(turn++ % 2 == 0 ? second : first, 30);
        QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        for (tk::Event event = tk::PollEvent(); event.kind != tk::kEventNone; event = tk::PollEvent())
            if (event.kind == tk::kEventControl) qm::HandleMainWindowControl(event);
    }
    // Read before the state is reset; it shows which item the last move left hovered.
    state.counters["hovered"] = double(qm::toolbarState.mainDrawing.hovered);
    tk::CloseWindow(qm::kMainWindow);
    qm::toolbarItems.mainToolbarItems.clear();
    qm::toolbarState.reset();
}
BENCHMARK(BM_MainToolbarHover)->Unit(benchmark::kMicrosecond);

}  // namespace
