/*
 * Moves the active text item from one misspelling to the next and changes words in it.
 * FindNextMisspeltSection chooses and activates a section, and FindNextMisspelling then searches
 * whichever item is active, so a walk calls them in that order. The result is left in the item's
 * selection and in editorChoices.selectedText. Setting drawn to 0 marks an item to be drawn again.
 */
#include "editor/spelling_search.h"

#include <QString>

#include <algorithm>

#include "editor/editor_area.h"
#include "editor/editor_panes.h"
#include "editor/page_drawing.h"
#include "editor/text_insertion.h"
#include "editor/undo_redo.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "render/page_item_widgets.h"
#include "render/section_render.h"
#include "render/word_positions_state.h"
#include "text/word_at_selection.h"
#include "toolkit/controls.h"
#include "ui/main_window_controls.h"

namespace qm {

namespace {

constexpr qint32 kSectionScrollMargin = 30;  // pixels of page left above a heading, twice over

qint32 SpellingClamped(qint32 position, const QString& text) { return std::clamp<qint32>(position, 0, qint32(text.size())); }

// The active Report Text the teacher may at least read through; nullptr
// when there is none or it is read-only.
PageItem* ActiveUnlockedText() {
    PageItem* item = ActiveTextItem();
    return item != nullptr && item->readOnly == 0 ? item : nullptr;
}

}  // namespace

int FindNextMisspelling(int fromStart) {
    PageItem* item = ActiveUnlockedText();
    if (item == nullptr) return 0;
    // The search position counts from 1 and the selection from 0. A selection ending at 5
    // continues at 6, the first character after it, and the clamp covers an end beyond the text.
    const qint32 start = fromStart != 0 ? 1 : SpellingClamped(item->selectionEnd, item->text) + 1;
    if (FindMisspeltWord(item->text, start) == 0) return 0;
    const qint32 wordStart = misspeltWord.misspeltStart;
    const qint32 wordEnd = misspeltWord.misspeltEnd;
    item->selectionStart = wordStart;
    item->selectionEnd = wordEnd;
    item->caret = wordStart + (wordEnd - wordStart) / 2;
    editorChoices.selectedText = item->text.mid(wordStart, wordEnd - wordStart);
    item->drawn = 0;
    return 1;
}

int FindNextMisspeltSection(int startIndex) {
    PageItemList& list = pageItemList;
    qint32 scrollY = 0;
    PageItem* found = nullptr;
    qsizetype index = std::max(startIndex, 0);
    for (; index < list.Count(); ++index) {
        PageItem* item = list.At(index);
        if (item->type == kTitleSection || item->type == kSubHeadingSection)
            scrollY = item->canvasY - kSectionScrollMargin;
        if (item->type != kReportTextSection || item->readOnly != 0) continue;
        // The items are all made inactive before ActivateText, so that two texts are never active
        // together.
        for (PageItem& other : list)
            if (other.active == 1) {
                other.active = 0;
                other.drawn = 0;
            }
        // A section without a live control cannot be shown, so the search goes on to the next one.
        if (WidgetOf(*item).gadget != 0 && tk::ControlExists(WidgetOf(*item).gadget)) {
            found = item;
            break;
        }
    }
    if (found == nullptr) return -1;
    ActivateText(*found);
    // A past report set's text stays as it was: a corrected word would be
    // queued and uploaded over it.
    if (MayEditText(*found)) AutoCorrectWordAtCaret();
    if (tk::ControlExists(kReportPageArea)) tk::SetState(kReportPageArea, scrollY - kSectionScrollMargin);
    return int(index);
}

int ReplaceWordAtCaret(const QString& replacement) {
    PageItem* item = ActiveTextItem();
    if (item == nullptr || !MayEditText(*item)) return 0;
    const WordBounds word = WordBoundsAtSelection(item->text, item->selectionStart, item->selectionEnd);
    if (word.end - word.start < 2) return 0;
    // Pushed before the text changes, so the entry holds the old text and caret.
    PushUndoEntry(reportPage.currentStudentId, item->subjectId, item->text, SpellingClamped(item->caret, item->text), 1);
    item->text = item->text.left(word.start) + replacement + item->text.mid(word.end);
    // A five-letter replacement at 10 puts the caret at 10 + 1 + 2 = 13.
    item->caret = item->selectionStart = item->selectionEnd = word.start + 1 + qint32(replacement.size()) / 2;
    // The old word positions no longer fit the text. They are recorded afresh without drawing
    // before the editor area is arranged.
    wordPositions.wordPositionList.clear();
    RenderSection(*item, {.draw = false, .recordWords = true});
    item->drawn = 0;
    ArrangeEditorArea(1);
    item->scrollToCaret = 1;
    MarkPageItemsForRedraw();
    return 0;
}

}  // namespace qm
