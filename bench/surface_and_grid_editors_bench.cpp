// The layout editors' interactive steps: one drag step on the custom surface
// preview (hit test, line rewrite, redraw) and one click on a large grid.

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_support.h"
#include "handlers/custom_surface_editor_controls.h"
#include "layout/custom_surface_editor.h"
#include "layout/layout_state.h"
#include "model/grid_cell_edits.h"
#include "model/school_details.h"
#include "model/vocabulary_tables.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/window_numbers.h"

namespace {

// A front page of 20 lines: texts, frames, boxes, circles and a logo.
QString EditorTwentyLines() {
    QStringList lines;
    for (int i = 0; i < 5; ++i) {
        const int y = 200 + i * 450;
        lines << QStringLiteral("text c,%1,c,1:Heading %2 for [forename]").arg(y).arg(i);
        lines << QStringLiteral("frame %1,%2,600,300").arg(400 + i * 100).arg(y + 150);
        lines << QStringLiteral("box 1500,%1,400,200,$20,$40,$80,$40,8,$10,$20,$a0,$e0").arg(y + 150);
        lines << QStringLiteral("circle 1900,%1,120,$20,$40,$80,$40,8").arg(y + 150);
    }
    return lines.join(QLatin1Char('\n'));
}

// Goal: under 16 ms, so that a drag keeps up with the screen: the preview
// 850 points wide, the third line (a frame) dragged by its body.
void BM_SurfaceEditorDragStep(benchmark::State& state) {
    bench::EnsureApplication();
    qm::FillVocabularyTables();
    qm::LoadFontSpec(87, QStringLiteral("Arial,12"), qm::kPlainVariant, 1);
    qm::LoadFontSpec(88, QStringLiteral("Arial,20,b"), qm::kPlainVariant, 1);
    qm::schoolDetails.name = QStringLiteral("Demo Primary School");
    qm::OpenCustomSurfaceEditorWindow(-1, 0);
    tk::SetText(qm::kSurfaceScript, EditorTwentyLines());
    tk::SetState(qm::kSurfaceHeightSpin, 2500);
    qm::RefreshCustomSurfacePreview();
    const double scale = 850.0 / 2100;
    tk::MoveControl(qm::kSurfacePreview, tk::kLeaveUnchanged, tk::kLeaveUnchanged, 850,
                    int(std::lround(2500 * scale)));
    tk::Event move;
    move.kind = tk::kEventControl;
    move.window = qm::kCustomSurfaceEditorWindow;
    move.control = qm::kSurfacePreview;
    move.subtype = tk::kSubMouseMove;
    move.x = int(400 * scale);
    move.y = int(350 * scale);
    qm::surfaceEditor = qm::SurfaceEditing();
    qm::surfaceEditor.surfaceSelectedLine = 2;
    qm::surfaceEditor.surfaceDragging = 1;
    qm::surfaceEditor.anchorX = move.x;
    qm::surfaceEditor.anchorY = move.y;
    int step = 1;
    for (auto _ : state) {
        move.x += step;
        step = -step;
        qm::HandleCustomSurfaceEditorControl(move);
    }
    state.counters["lines"] = double(tk::GetText(qm::kSurfaceScript).count(QLatin1Char('\n')) + 1);
    tk::CloseWindow(qm::kCustomSurfaceEditorWindow);
    qm::ResetLayoutState();
}
BENCHMARK(BM_SurfaceEditorDragStep)->Unit(benchmark::kMillisecond);

// Goal: under 0.5 ms: a click on a choice in the middle of a 30 by 20 grid.
void BM_EditGridCell30By20(benchmark::State& state) {
    QStringList rows;
    for (int r = 0; r < 20; ++r) {
        QStringList cells{QStringLiteral("#150#<Aspect %1").arg(r)};
        for (int c = 1; c < 30; ++c)
            cells << (c % 2 == 0 ? QStringLiteral("Excellent/=Good/Satisfactory/Poor") : QStringLiteral("~!7"));
        rows << cells.join(QLatin1Char('\t'));
    }
    QString text = rows.join(QLatin1Char('\r'));
    for (auto _ : state) benchmark::DoNotOptimize(text = qm::EditGridCell(text, 15, 10));
    state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_EditGridCell30By20)->Unit(benchmark::kMicrosecond);

}  // namespace
