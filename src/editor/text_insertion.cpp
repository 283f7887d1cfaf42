/*
 * Changes the active report text at its caret and keeps caret, selection and layout in step with
 * the new text. InsertTextAtCaret does the replacing: it clamps the stored positions, edits the
 * text, lays the item out again and arranges the whole editing area only if forced or if the
 * height changed. AutoCorrectWordAtCaret selects the word around the caret and passes its
 * replacement through the same insertion.
 */
#include "editor/text_insertion.h"

#include <QString>

#include <algorithm>
#include <cstdlib>

#include "core/markup_words.h"
#include "editor/editor_area.h"
#include "editor/page_drawing.h"
#include "editor/undo_redo.h"
#include "model/editor_choices_state.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "model/section_list.h"
#include "model/user_settings.h"
#include "render/page_item_widgets.h"
#include "render/section_render.h"
#include "render/word_positions_state.h"
#include "text/generalise.h"
#include "text/text_state.h"
#include "toolkit/controls.h"

namespace qm {

namespace {

// The text's size is itself allowed, as it is the position after the last character.
qint32 TextClamped(qint32 position, const QString& text) { return std::clamp<qint32>(position, 0, qint32(text.size())); }

// The letters, apostrophes, grave accent, "-", "_" and accented letters a
// word to correct is made of, in either case.
}  // namespace

PageItem* ActiveTextItem() {
    for (PageItem& item : pageItemList)
        if (item.type == kReportTextSection && item.active == 1) return &item;
    return nullptr;
}

// The ends may lie in either order: a start of 8 and an end of 3 give the five characters from 3.
QString SelectedPart(const PageItem& item) {
    const qint32 start = TextClamped(item.selectionStart, item.text);
    const qint32 end = TextClamped(item.selectionEnd, item.text);
    return item.text.mid(std::min(start, end), std::abs(end - start));
}

void FollowSelection(const PageItem& item) { editorChoices.selectedText = SelectedPart(item); }

bool MayEditText(const PageItem& item) {
    return item.readOnly == 0 && schoolRecords.currentReportId == schoolDetails.report;
}

bool CaretEditable(const PageItem& item) {
    if (item.type != kReportTextSection) return false;
    return item.readOnly == 0 || (item.readOnly == 1 && signedIn.userCensor == 0);
}

// Cost: one layout of the item (word positions recorded), plus the whole
// editing area when forced or the item's height changed.
int InsertTextAtCaret(const QString& insertText, TextInsertion how) {
    if (!how.allowEmpty && insertText.isEmpty()) return 0;
    PageItem* item = ActiveTextItem();
    if (item == nullptr || !MayEditText(*item)) return 0;
    if (WidgetOf(*item).gadget != 0 && tk::ControlExists(WidgetOf(*item).gadget)) tk::SetFocus(WidgetOf(*item).gadget);
    const qint32 selStart = TextClamped(item->selectionStart, item->text);
    const qint32 selEnd = TextClamped(item->selectionEnd, item->text);
    qint32 a = std::min(selStart, selEnd);
    const qint32 b = std::max(selStart, selEnd);
    if (how.pushUndo)
        PushUndoEntry(reportPage.currentStudentId, item->subjectId, item->text, TextClamped(item->caret, item->text), 1);
    // Deleting "sat" from "cat sat" has a = 4; the space at index 3 goes too, leaving "cat".
    if (how.swallowSpace && insertText.isEmpty() && a > 1 && item->text[a - 1] == u' ') --a;
    if (how.replaceWhole) {
        item->text = insertText;
        a = 0;
    } else {
        item->text = item->text.left(a) + insertText + item->text.mid(b);
    }
    item->caret = item->selectionStart = item->selectionEnd = a + qint32(insertText.size());
    editorChoices.selectedText.clear();

    // The recorded positions belong to the old text; the layout below records new ones.
    wordPositions.wordPositionList.clear();
    const qint32 heightBefore = item->contentHeight;
    RenderSection(*item, {.draw = false, .recordWords = true});
    item->drawn = 0;
    // The text has changed here as well; 0 only says that the editing area was not arranged again.
    if (!how.forceArrange && item->contentHeight == heightBefore) return 0;
    ArrangeEditorArea(1);
    if (how.markEdited) item->scrollToCaret = 1;
    MarkPageItemsForRedraw();
    return 1;
}

int AutoCorrectWordAtCaret() {
    if (userSettings.RenderCommands != 0) return 0;
    PageItem* item = ActiveTextItem();
    if (item == nullptr || !MayEditText(*item)) return 0;
    // A reference to the item's text, so it shows the new text once InsertTextAtCaret has run. The
    // caret, start and word are therefore taken beforehand.
    const QString& text = item->text;
    const qint32 caret = TextClamped(item->caret, text);
    qint32 start = caret;
    qint32 end = caret;
    while (start >= 1 && IsWordLetter(text[start - 1])) --start;
    // The character after the word; at the text's end the last one read,
    // so that a word the caret stands inside stays unfinished.
    QString following;
    while (end < text.size()) {
        following = text.at(end);
        if (!IsWordLetter(text[end])) break;
        ++end;
    }
    const QString word = text.mid(start, end - start);
    // The selection is what InsertTextAtCaret replaces, so it must span exactly the word.
    item->selectionStart = start;
    item->selectionEnd = end;
    const QString replacement = TemplatiseWord(word, following, openPupil.currentStudentGender, start);
    if (replacement == word) {
        item->caret = caret;
        return 0;
    }
    InsertTextAtCaret(replacement);
    // InsertTextAtCaret does not count the edit itself.
    ++item->editCount;
    item->scrollToCaret = 1;
    // A caret left at its old number inside the new tag would split it.
    item->caret = caret > start ? start + qint32(replacement.size()) : caret;
    return 1;
}

}  // namespace qm
