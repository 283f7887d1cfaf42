/*
 * Times the drawing of one help balloon over an open main window. Icons and fonts are loaded
 * first, outside the loop, so that the time covers the balloon alone. Afterwards the text is split
 * into lines once more on the balloon's own image to report their number, which is why that image
 * is freed last.
 */
#include <QList>
#include <QString>
#include <benchmark/benchmark.h>

#include "app/startup_resources.h"
#include "bench_support.h"
#include "core/icon_numbers.h"
#include "core/resource_pack.h"
#include "toolkit/draw.h"
#include "toolkit/image.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/help_balloon.h"
#include "ui/window_numbers.h"

namespace {

// The Assessment step's balloon: three lines at the balloon's width.
void BM_DrawHelpBalloon(benchmark::State& state) {
    bench::EnsureApplication();
    // Each icon is decoded into the image numbered like its slot, so an icon number can be used
    // directly for drawing.
    for (int slot = 0; slot < qm::kIconTableSlots; ++slot)
        tk::DecodeImage(qm::LoadPackEntry(qm::ProgramPack(), qm::IconEntries(slot).plain), slot);
    qm::LoadInterfaceFonts();
    tk::OpenWindow(qm::kMainWindow, 1100, 700, QStringLiteral("Quillmark"), 0);
    tk::ShowWindow(qm::kMainWindow);
    const QString text = QStringLiteral(
        "View assessment data, Import assessment data from other systems.");
    for (auto _ : state) qm::DrawHelpBalloon(700, 40, text, QStringLiteral("Assessment"), qm::kAssessmentIcon, 0);
    // The counter is left out if the image cannot be drawn on.
    if (tk::StartDrawingImage(qm::kBalloonImage)) {
        tk::SelectFont(110, 18);  // the balloon's font
        state.counters["lines"] = double(tk::ParagraphLineStarts(text, tk::OutputWidth() - 30).size());
        tk::StopDrawing();
    }
    tk::CloseWindow(qm::kClueWindow);
    tk::CloseWindow(qm::kMainWindow);
    tk::FreeImage(qm::kBalloonImage);
}
BENCHMARK(BM_DrawHelpBalloon)->Unit(benchmark::kMillisecond);

}  // namespace
