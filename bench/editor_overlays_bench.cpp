#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "editor/page_drawing.h"
#include "model/page_items.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "render/page_item_widgets.h"
#include "render/section_render.h"
#include "text/dictionary_words.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/font.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"

namespace {

constexpr int kEditorWindow = 63;

// 300 words of a paragraph being written: the pupil's name, pronouns and one
// misspelt word in every sentence of fifteen.
QString EditorParagraph() {
    const QStringList sentence = QStringLiteral(
        "Amelia has made a briliant start to the year and she now reads longer books with her group.")
                                     .split(u' ');
    QStringList words;
    for (int i = 0; i < 300; ++i) words.append(sentence[i % sentence.size()]);
    return words.join(u' ');
}

void KnowTheParagraphsWords() {
    const QStringList known = QStringLiteral("has made a start to the year and now reads longer books with group")
                                  .split(u' ');
    for (const QString& word : known)
        qm::spellingState.dictionaryWords.insert(word, qm::MakeDictionaryWord(word, 0));
    qm::spellingFlags.dictionaryReady.store(1);
}

// The focused item on a canvas at half a pixel per page unit, its caret in
// the middle and two sentences selected, drawn as the editor's timer does.
void BM_DrawFocusedReportTextWithOverlays(benchmark::State& state) {
    bench::EnsureApplication();
    qm::LoadFontSpec(1, QStringLiteral("Arial,10"), qm::kAllVariants, 1);
    qm::LoadInterfaceFonts();
    KnowTheParagraphsWords();
    qm::openPupil.currentStudentForename = QStringLiteral("Amelia");
    qm::schoolDetails.report = qm::schoolRecords.currentReportId = 3;
    qm::reportPage.screenRendering = 1;

    qm::PageItem item;
    item.type = qm::kReportTextSection;
    item.border = 1;
    item.text = EditorParagraph();
    item.height = qm::RenderSection(item, {.draw = false}) + 40;
    item.active = 1;
    item.caret = qint32(item.text.size() / 2);
    item.selectionStart = qint32(item.text.size() / 4);
    item.selectionEnd = item.selectionStart + 180;
    item.minWords = 100;
    item.maxWords = 250;
    item.zoom = 0.5;
    tk::OpenWindow(kEditorWindow, 1100, 900, QStringLiteral("Page"), 0);
    WidgetOf(item).gadget = tk::AddDynamicCanvas({kEditorWindow, 0, 0, 1050, int(item.height * item.zoom) + 1, -1});

    for (auto _ : state) {
        item.drawn = 0;
        qm::DrawPageItem(item);  // onto its canvas, as the editor draws it
    }
    state.counters["height"] = item.height;
    tk::CloseWindow(kEditorWindow);
    tk::FreeAllFonts();
    qm::spellingState.reset();
    qm::spellingFlags.reset();
    qm::openPupil.reset();
}
BENCHMARK(BM_DrawFocusedReportTextWithOverlays)->Unit(benchmark::kMillisecond);

}  // namespace
