/*
 * Applies styles and colours to the active text by editing the tags inside it. RunFormatCommand
 * maps a menu number to a style, a colour or the clearing of tags. Styles and colours rebuild the
 * selected text and put it back through ReplaceSelection, while clearing and tidying replace the
 * item's whole text through TakeNewText, which also measures it again. The selection comes from
 * two places, editorChoices.selectedText and the item's own positions, and the two must agree.
 */
#include "editor/format_commands.h"

#include <QString>

#include <algorithm>
#include <array>

#include "core/messages.h"
#include "editor/editor_area.h"
#include "editor/page_drawing.h"
#include "editor/text_insertion.h"
#include "model/editor_choices_state.h"
#include "model/page_items.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "render/section_render.h"
#include "render/word_positions_state.h"
#include "text/format_tags.h"

namespace qm {

namespace {

// The order follows the menu numbers from kFirstColourCommand: command 297 gives index 2, "green".
// The names are also the tag names.
constexpr std::array<const char16_t*, 6> kColourNames = {u"black", u"red", u"green", u"blue", u"purple", u"pink"};

// The active Report Text when it is not read-only.
PageItem* ReadableTextItem() {
    PageItem* item = ActiveTextItem();
    return item != nullptr && item->readOnly == 0 ? item : nullptr;
}

// Positions past the end of a text that became shorter would point nowhere.
void KeepPositionsInText(PageItem& item) {
    const qint32 length = qint32(item.text.size());
    item.caret = std::clamp(item.caret, 0, length);
    item.selectionStart = std::clamp(item.selectionStart, 0, length);
    item.selectionEnd = std::clamp(item.selectionEnd, 0, length);
}

// A text changed in place: measured again, arranged when its height changed.
void TakeNewText(PageItem& item, const QString& text) {
    if (text == item.text) return;
    item.text = text;
    KeepPositionsInText(item);
    wordPositions.wordPositionList.clear();
    // Must be read before RenderSection measures the new text, since the comparison below decides
    // whether the whole area is arranged again.
    const qint32 heightBefore = item.contentHeight;
    RenderSection(item, {.draw = false, .recordWords = true});
    item.drawn = 0;
    if (item.contentHeight == heightBefore) return;
    ArrangeEditorArea(1);
    MarkPageItemsForRedraw();
}

void ReplaceSelection(const QString& text) { InsertTextAtCaret(text, {.forceArrange = true}); }

void StyleCommand(const QString& name) {
    PageItem* item = ActiveTextItem();
    const QString& selected = editorChoices.selectedText;
    if (item == nullptr || !MayEditText(*item) || selected.isEmpty()) return;
    const QString open = u'[' + name + u']';
    const QString close = QStringLiteral("[/") + name + u']';
    const QString inner = StripTagPair(selected, open, close);
    // Both tests read the item's text before ReplaceSelection changes it. Plain "cat" becomes
    // "[b]cat[/b]". Inside a bold run, "[b]a cat b[/b]" becomes "[b]a [/b]cat[b] b[/b]", so the
    // same command switches the style off.
    if (IsCursorAfterOpenMarker(open, close))
        ReplaceSelection(IsCursorBeforeCloseMarker(close, open) ? close + inner + open : close + inner);
    else
        ReplaceSelection(open + inner + close);
    TidyFormatTags();
}

void ColourCommand(const QString& name) {
    if (schoolRecords.currentReportId != schoolDetails.report) return;
    const QString& selected = editorChoices.selectedText;
    if (selected.isEmpty()) {
        ShowWarningMessage(QStringLiteral("You need to select text first."));
        return;
    }
    // Unlike a style, a colour is not toggled: red on "cat" gives "[red]cat[/red]" whatever stands
    // around it.
    ReplaceSelection(u'[' + name + u']' + selected + QStringLiteral("[/") + name + u']');
}

}  // namespace

bool IsCursorAfterOpenMarker(const QString& openTag, const QString& closeTag) {
    const PageItem* item = ReadableTextItem();
    if (item == nullptr) return false;
    // A selection may have been made backwards. With start 9 and end 4 the search goes back from
    // 4, and the closing test goes forward from 9.
    return OpenTagBefore(item->text, std::min(item->selectionStart, item->selectionEnd), openTag, closeTag);
}

bool IsCursorBeforeCloseMarker(const QString& closeTag, const QString& openTag) {
    const PageItem* item = ReadableTextItem();
    if (item == nullptr) return false;
    return CloseTagAfter(item->text, std::max(item->selectionStart, item->selectionEnd), closeTag, openTag);
}

// Only a text the teacher may change: another report set's texts would
// otherwise be changed, queued and uploaded.
void RemoveFormatTags() {
    PageItem* item = ActiveTextItem();
    if (item != nullptr && MayEditText(*item)) TakeNewText(*item, StripFormatTags(item->text));
}

void TidyFormatTags() {
    PageItem* item = ActiveTextItem();
    if (item != nullptr && MayEditText(*item)) TakeNewText(*item, TidyFormatTagText(item->text));
}

void ExtendSelectionToTags() {
    PageItem* item = ReadableTextItem();
    if (item == nullptr) return;
    WidenSelectionToTags(item->text, item->selectionStart, item->selectionEnd);
    // The text is unchanged, so it needs no measuring, just drawing again with the wider
    // selection.
    item->drawn = 0;
}

int RunFormatCommand(int menu) {
    switch (menu) {
    case kBoldCommand: StyleCommand(QStringLiteral("b")); return 1;
    case kItalicCommand: StyleCommand(QStringLiteral("i")); return 1;
    case kUnderlineCommand: StyleCommand(QStringLiteral("u")); return 1;
    case kStrikeCommand: StyleCommand(QStringLiteral("s")); return 1;
    case kClearFormattingCommand: RemoveFormatTags(); return 1;
    default: break;
    }
    // Keeps the colour index within the array. Known commands return 1 even when they change
    // nothing, for example without a selection.
    if (menu < kFirstColourCommand || menu > kLastColourCommand) return 0;
    ColourCommand(QString::fromUtf16(kColourNames[size_t(menu - kFirstColourCommand)]));
    return 1;
}

}  // namespace qm
