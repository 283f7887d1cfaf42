#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "bench_dictionary.h"
#include "bench_support.h"
#include "core/resource_pack.h"
#include "editor/spellchecker_state.h"
#include "editor/spellchecker_window.h"
#include "model/editor_choices_state.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/vocabulary_tables.h"
#include "render/page_item_release.h"
#include "text/spelling_dictionary.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/window_headers_state.h"
#include "ui/window_state.h"

namespace {

// A subject text of 60 sentences, each with two misspellings among real words.
QString MisspeltText() {
    QStringList sentences;
    for (int i = 0; i < 60; ++i)
        sentences << QStringLiteral("The pupil wroks hard in lessons and has made good progres this term.");
    return sentences.join(u' ');
}

// "Skip" on a shown misspelling: the next one found in the subject text,
// put in the word field, judged, its suggestions searched in the whole
// shipped dictionary and listed, the own words listed and the four preview
// panes drawn again.
void BM_SkipToTheNextMisspelling(benchmark::State& state) {
    bench::EnsureApplication();
    bench::LoadShippedDictionary();
    qm::schoolDetails.report = qm::schoolRecords.currentReportId = 3;
    qm::spellcheckState.reset();

    tk::OpenWindow(qm::kMainWindow, 1100, 900, QStringLiteral("Quillmark"), 0);
    tk::ShowWindow(qm::kMainWindow);
    qm::PageItem& title = qm::pageItemList.Add();
    title.type = qm::kTitleSection;
    title.text = QStringLiteral("English");
    title.height = 60;
    qm::PageItem& item = qm::pageItemList.Add();
    item.type = qm::kReportTextSection;
    item.text = MisspeltText();
    item.height = 900;
    item.active = 1;
    qm::OpenSpellcheckerWindow(qm::kMainWindow);

    tk::Event skip;
    skip.kind = tk::kEventControl;
    skip.window = qm::kSpellcheckerWindow;
    skip.control = qm::kSpellSkipButton;
    const qint32 lastStart = qint32(item.text.size()) - 80;
    for (auto _ : state) {
        if (item.selectionEnd > lastStart) {
            state.PauseTiming();
            item.caret = item.selectionStart = item.selectionEnd = 0;
            state.ResumeTiming();
        }
        qm::HandleSpellcheckerControl(skip);
    }
    state.counters["suggestions"] = double(tk::ItemCount(qm::kSpellSuggestionList));

    qm::HideDialogWindow(qm::kSpellcheckerWindow);
    tk::CloseWindow(qm::kSpellcheckerWindow);
    qm::ClearPageItems(0);
    tk::CloseWindow(qm::kMainWindow);
    qm::windowHeaderTable.windowHeaders[size_t(qm::kSpellcheckerWindow)] = qm::WindowHeader();
    qm::spellcheckState.reset();
    qm::editorChoices.reset();
}
BENCHMARK(BM_SkipToTheNextMisspelling)->Unit(benchmark::kMillisecond);

}  // namespace
