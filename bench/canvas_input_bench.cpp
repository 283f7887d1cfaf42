#include <QString>
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "editor/canvas_input.h"
#include "editor/canvas_mouse_state.h"
#include "editor/editor_area.h"
#include "editor/page_drawing.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/user_settings.h"
#include "render/page_item_release.h"
#include "render/page_item_widgets.h"
#include "render/section_render.h"
#include "render/section_rendering_state.h"
#include "render/word_positions_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

namespace {

// About 1,500 characters of a subject text with a pronoun choice and a
// style command in every sentence.
QString LongParagraph() {
    const QString sentence =
        QStringLiteral("[He/She] reads with [b]real[/b] expression and [his/her] spelling is improving. ");
    QString text;
    while (text.size() < 1500) text += sentence;
    return text;
}

// The editor side of window 7 with one Report Text of `text`, arranged at
// the "RenderScale" given (0 fits the page to the area's width, the
// default; 5 is a pixel a page unit).
qm::PageItem& OpenPageWithText(int renderScale, const QString& text) {
    bench::EnsureApplication();
    qm::LoadFontSpec(1, QStringLiteral("Arial,12"), qm::kAllVariants, 1);
    qm::LoadFontSpec(17, QStringLiteral("Arial,10"), qm::kAllVariants, 1);
    qm::LoadInterfaceFonts();
    qm::schoolDetails.report = qm::schoolRecords.currentReportId = 3;
    qm::reportPage.screenRendering = 1;
    qm::userSettings.RenderScale = renderScale;
    qm::sectionRendering.reset();

    tk::OpenWindow(qm::kMainWindow, 1100, 900, QStringLiteral("Quillmark"), 0);
    tk::AddContainer(qm::kEditorSide, tk::Place{qm::kMainWindow, 0, 0, 1100, 900});
    tk::AddCanvas(qm::kEditorToolbarCanvas, tk::Place{qm::kMainWindow, 0, 0, 0, 66, qm::kEditorSide}, tk::kTakesKeys);
    tk::AddScrollArea(qm::kReportPageArea, tk::Place{qm::kMainWindow, 0, 0, 0, 0, qm::kEditorSide});
    tk::ShowWindow(qm::kMainWindow);
    qm::PageItem& item = qm::pageItemList.Add();
    item.type = qm::kReportTextSection;
    item.border = 1;
    item.text = text;
    qm::ArrangeEditorArea(1);
    return item;
}

void ClosePage() {
    qm::ClearPageItems(0);
    qm::wordPositions.wordPositionList.clear();
    qm::canvasInput.reset();
    tk::CloseWindow(qm::kMainWindow);
    tk::FreeAllFonts();
}

// One letter typed at the end of the text, as the canvas sends it (the
// character, then its key down): the text laid out again with its boxes
// recorded, and the item drawn by the redraw timer's pass.
void BM_TypeAtParagraphEnd(benchmark::State& state) {
    qm::PageItem& item = OpenPageWithText(int(state.range(0)), LongParagraph());
    const QString start = item.text;
    item.active = 1;
    item.editCount = 1;  // past the first edit: no undo entry per letter
    const auto put = [&] {
        item.text = start;
        item.caret = item.selectionStart = item.selectionEnd = qint32(start.size());
    };
    put();

    tk::Event typed;
    typed.kind = tk::kEventControl;
    typed.control = WidgetOf(item).gadget;
    typed.subtype = tk::kSubTextInput;
    typed.character = u'e';
    typed.keyCode = u'e';
    tk::Event down = typed;
    down.subtype = tk::kSubKeyDown;
    down.character = 0;
    for (auto _ : state) {
        qm::HandleCanvasKeyboardEvent(typed);
        qm::HandleCanvasKeyboardEvent(down);
        qm::DrawPageItems();
        state.PauseTiming();
        put();
        state.ResumeTiming();
    }
    state.counters["characters"] = double(start.size() + 1);
    state.counters["boxes"] = double(qm::wordPositions.wordPositionList.size());
    state.counters["drawn"] = double(item.drawn);

    ClosePage();
}
BENCHMARK(BM_TypeAtParagraphEnd)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// A paragraph of about 1,500 characters with a few commands in it.
QString CanvasParagraph() {
    const QString sentence = QStringLiteral("Amelia has made a [b]good[/b] start to the year and reads longer books. ");
    QString text;
    while (text.size() < 1500) text += sentence;
    return text;
}

// One mouse move of a running selection drag in a 1,500-character text on a
// canvas at the given "RenderScale": the hit test over its character boxes
// and the item drawn again, as every move of a drag does.
void BM_SelectionDragStep(benchmark::State& state) {
    qm::PageItem& item = OpenPageWithText(int(state.range(0)), CanvasParagraph());
    qm::wordPositions.wordPositionList.clear();
    qm::RenderSection(item, {.draw = false, .recordWords = true});
    const QList<qm::WordPosition>& boxes = qm::wordPositions.wordPositionList;

    const auto event = [&](int subtype, const qm::WordPosition& box) {
        tk::Event e;
        e.kind = tk::kEventControl;
        e.control = WidgetOf(item).gadget;
        e.subtype = subtype;
        e.x = int((box.left + box.right) / 2 * item.zoom);
        e.y = int((box.top + box.bottom) / 2 * item.zoom);
        return e;
    };
    qm::HandleCanvasMouseEvent(event(tk::kSubLeftDown, boxes.front()));
    // Moves towards the end of the text: the hit test walks most of the boxes.
    qsizetype at = boxes.size() / 2;
    for (auto _ : state) {
        qm::HandleCanvasMouseEvent(event(tk::kSubMouseMove, boxes[at]));
        at = at + 1 < boxes.size() ? at + 1 : boxes.size() / 2;
    }
    state.counters["boxes"] = double(boxes.size());
    state.counters["zoom"] = item.zoom;
    state.counters["selected"] = double(item.selectionEnd - item.selectionStart);

    ClosePage();
}
BENCHMARK(BM_SelectionDragStep)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
