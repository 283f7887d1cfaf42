// Bold on a word in the middle of a 2,000-character paragraph on the page:
// the selection replaced, the item laid out again, the editing area arranged
// and the tags tidied (goal: under 16 ms, one frame).

#include <QString>
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "editor/editor_area.h"
#include "editor/format_commands.h"
#include "model/editor_choices_state.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "render/page_item_release.h"
#include "render/section_rendering_state.h"
#include "render/word_positions_state.h"
#include "toolkit/controls.h"
#include "toolkit/font.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

namespace {

// The sentence has 80 characters, so 25 of them make exactly 2,000 and the cut takes nothing off.
// A change to the sentence could leave a tag cut in half at the end.
QString FormatParagraph() {
    const QString sentence =
        QStringLiteral("[He/She] reads with [b]real[/b] expression and [his/her] spelling is improving. ");
    QString text;
    while (text.size() < 2000) text += sentence;
    return text.left(2000);
}

void BM_BoldInLongParagraph(benchmark::State& state) {
    bench::EnsureApplication();
    qm::LoadFontSpec(1, QStringLiteral("Arial,12"), qm::kAllVariants, 1);
    qm::LoadFontSpec(17, QStringLiteral("Arial,10"), qm::kAllVariants, 1);
    qm::schoolDetails.report = qm::schoolRecords.currentReportId = 3;
    qm::reportPage.screenRendering = 1;
    qm::sectionRendering.reset();
    // The window comes first, then the container in it, then the scroll area in the container, as
    // each names the one before as its parent.
    tk::OpenWindow(qm::kMainWindow, 1100, 900, QStringLiteral("Quillmark"), 0);
    tk::AddContainer(qm::kEditorSide, tk::Place{qm::kMainWindow, 0, 0, 1100, 900});
    tk::AddScrollArea(qm::kReportPageArea, tk::Place{qm::kMainWindow, 0, 0, 0, 0, qm::kEditorSide});
    tk::ShowWindow(qm::kMainWindow);
    qm::PageItem& item = qm::pageItemList.Add();
    item.type = qm::kReportTextSection;
    item.border = 1;
    const QString start = FormatParagraph();
    item.text = start;
    qm::ArrangeEditorArea(1);
    item.active = 1;
    // A word well away from the tags of its sentence.
    const qint32 from = qint32(start.indexOf(QStringLiteral("spelling"), 1000));
    // The word starts 57 characters into its sentence; the first one at or after 1,000 is at 12 *
    // 80 + 57 = 1017. It has 8 letters, so the selection ends at 1025.
    const qint32 to = from + 8;
    for (auto _ : state) {
        state.PauseTiming();
        // The command changes the text, so each pass puts back the plain paragraph and the
        // selection; otherwise the second pass would work on a word that is already bold.
        item.text = start;
        item.selectionStart = from;
        item.selectionEnd = item.caret = to;
        // A copy of the selected word, which must match the range set just above.
        qm::editorChoices.selectedText = start.mid(from, to - from);
        state.ResumeTiming();
        qm::RunFormatCommand(qm::kBoldCommand);
    }
    state.SetLabel(std::to_string(start.size()) + " characters");
    // The item variable refers into the list, so it must not be used from here on.
    qm::ClearPageItems(0);
    qm::wordPositions.wordPositionList.clear();
    qm::editorChoices.reset();
    tk::CloseWindow(qm::kMainWindow);
    tk::FreeAllFonts();
}
BENCHMARK(BM_BoldInLongParagraph)->Unit(benchmark::kMillisecond);

}  // namespace
