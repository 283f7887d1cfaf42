/*
 * Times the measuring and the drawing of one large grid section. A helper builds the grid as text,
 * with its fonts loaded first, and both benchmarks hand it to the same render call, which returns
 * the height and leaves out the drawing when told to. The render width is global state and has to
 * be set before that call. The drawing benchmark measures once beforehand, because the item needs
 * its real height.
 */
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "core/server_text.h"
#include "model/page_items.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "render/section_render.h"
#include "ui/font_specs.h"

namespace {

// A 30 x 30 grid: a header row, then choice cells and typed "$" cells in turn.
qm::PageItem ThirtyByThirty() {
    bench::EnsureApplication();
    qm::LoadFontSpec(83, QStringLiteral("Arial,9,b"), qm::kPlainVariant, 1);
    qm::LoadFontSpec(84, QStringLiteral("Arial,9"), qm::kPlainVariant, 1);
    const QString typed = QLatin1Char('$') + qm::EncodeServerText(QStringLiteral("Working|towards"));
    QStringList rows;
    for (int r = 0; r < 30; ++r) {
        QStringList cells;
        for (int c = 0; c < 30; ++c) {
            // Below the header the two kinds alternate like a chessboard: row 1, column 1 is a
            // choice cell and column 2 a typed one. That makes 435 of each.
            if (r == 0) cells.append(QStringLiteral("#0#Term %1").arg(c + 1));
            else if ((r + c) % 2 == 0) cells.append(QStringLiteral("^ffcExcellent/Above/=Average/Below/Poor"));
            else cells.append(typed);
        }
        rows.append(cells.join(QLatin1Char('\t')));
    }
    qm::PageItem item;
    item.type = qm::kGridSection;
    item.height = 100;
    item.gridDefinition = QStringLiteral("1,30,30,8,4,2,202020");
    // Cells are joined by tabs and rows by carriage returns, so neither character may occur inside
    // a cell.
    item.text = rows.join(QLatin1Char('\r'));
    return item;
}

// Goal: under 2 ms.
void BM_MeasureGrid30x30(benchmark::State& state) {
    qm::PageItem item = ThirtyByThirty();
    qm::workingValues.renderWidth = 2100;
    int height = 0;
    for (auto _ : state) benchmark::DoNotOptimize(height = qm::RenderSection(item, {.draw = false}));
    state.counters["height"] = height;
}
BENCHMARK(BM_MeasureGrid30x30)->Unit(benchmark::kMillisecond);

// Goal: under 10 ms, at 2100 wide.
void BM_DrawGrid30x30(benchmark::State& state) {
    qm::PageItem item = ThirtyByThirty();
    qm::workingValues.renderWidth = 2100;
    qm::reportPage.screenRendering = 0;  // into the item's own image, as for printing
    item.height = qm::RenderSection(item, {.draw = false});
    for (auto _ : state) {
        // Clears the mark of the previous pass, so that each pass starts as an undrawn section.
        item.drawn = 0;
        benchmark::DoNotOptimize(qm::RenderSection(item));
    }
    state.counters["drawn"] = item.drawn;
    // Puts back the global switch, so that benchmarks run later in the same process draw to the
    // screen again.
    qm::reportPage.screenRendering = 1;
}
BENCHMARK(BM_DrawGrid30x30)->Unit(benchmark::kMillisecond);

}  // namespace
