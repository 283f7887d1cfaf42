/*
 * Measures how long the text context menu takes to build and show when the caret is in a misspelt
 * word with many suggestions. The setup fills global state (dictionary, images, grades, report
 * ids), picks a suitable word and puts it in a page item in a shown window. Each timed pass then
 * opens the menu, and the popup is closed with the clock stopped. The teardown clears what was set
 * up in the shared state, since other benchmarks may run in the same process.
 */
#include <QApplication>
#include <QMenu>
#include <QString>
#include <benchmark/benchmark.h>

#include "bench_dictionary.h"
#include "bench_support.h"
#include "core/image_handle.h"
#include "core/resource_pack.h"
#include "editor/context_menus.h"
#include "editor/editor_area.h"
#include "model/editor_choices_state.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/vocabulary_tables.h"
#include "render/page_item_release.h"
#include "text/spelling_dictionary.h"
#include "text/spelling_suggestions.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/image.h"
#include "toolkit/menus.h"
#include "toolkit/windows.h"
#include "ui/icon_cache_state.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

namespace {

constexpr int kIconCount = 267;

// A misspelling that the shipped dictionary answers with at least 21
// suggestions, so the menu's "Suggestions" submenu is full.
QString FullSuggestionWord() {
    // The first candidate that is both unknown and rich enough wins; the known-word test comes
    // first, so a real word costs no suggestion search.
    for (const char* word : {"tha", "bak", "sed", "wel", "har", "cam"}) {
        const QString candidate = QString::fromLatin1(word);
        if (!qm::IsKnownWord(candidate) && qm::BuildSpellingSuggestions(candidate) >= 21) return candidate;
    }
    // An empty result tells the caller to skip the benchmark.
    return QString();
}

// The right-click menu of a subject text with the caret in a misspelt word:
// the word found, its suggestions searched in the whole shipped dictionary,
// the menu with its characters, grades and icons built and shown at the
// pointer.
void BM_TextMenuWithFullSuggestions(benchmark::State& state) {
    bench::EnsureApplication();
    // Must come before the word is chosen, because both tests on a candidate consult the
    // dictionary.
    bench::LoadShippedDictionary();
    // The number goes into the low bits of the colour, so each image differs: 267 gives 0x5A010B.
    for (int n = 1; n <= kIconCount; ++n) tk::CreateImage(n, 16, 16, 24, 0x5A0000u | quint32(n));
    for (int slot = 0; slot < 6; ++slot)
        qm::vocabularyState.grades[size_t(slot)] = qm::GradeEntry{1, QStringLiteral("Grade"), QStringLiteral("A,B,C,D")};
    qm::schoolDetails.report = qm::schoolRecords.currentReportId = 3;
    qm::programIdentity.favouritesIcon = 136;

    const QString word = FullSuggestionWord();
    if (word.isEmpty()) {
        state.SkipWithError("no word with 21 suggestions");
        return;
    }
    tk::OpenWindow(qm::kMainWindow, 1100, 900, QStringLiteral("Quillmark"), 0);
    tk::ShowWindow(qm::kMainWindow);
    qm::PageItem& item = qm::pageItemList.Add();
    item.type = qm::kReportTextSection;
    item.text = QStringLiteral("The pupil ") + word + QStringLiteral(" worked hard this term.");
    item.active = 1;
    // "The pupil " is 10 characters long, so position 11 lies just after the word's first letter,
    // inside it whichever candidate was chosen.
    item.caret = item.selectionStart = item.selectionEnd = 11;

    for (auto _ : state) {
        qm::editorChoices.selectedText.clear();
        qm::ShowTextContextMenu(item);
        state.PauseTiming();
        // The cast gives null when no menu is open, and the close is then skipped.
        if (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) menu->close();
        state.ResumeTiming();
    }
    // Read before the teardown, which frees the popup and resets the spelling state.
    state.counters["suggestions"] = double(qm::spellingState.spellingSuggestions.size());
    state.counters["items"] = double(tk::PopupEntries(qm::kCanvasContextMenu).size());

    tk::FreePopup(qm::kCanvasContextMenu);
    qm::ClearPageItems(0);
    tk::CloseWindow(qm::kMainWindow);
    for (int n = 1; n <= kIconCount; ++n) tk::FreeImage(n);
    for (qm::ImageHandle& icon : qm::iconCache.smallIconCache) icon.reset();
    qm::vocabularyState.reset();
    qm::spellingState.reset();
    qm::spellingFlags.reset();
}
BENCHMARK(BM_TextMenuWithFullSuggestions)->Unit(benchmark::kMillisecond);

}  // namespace
