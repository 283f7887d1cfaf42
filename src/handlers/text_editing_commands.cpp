/*
 * Carries out the menu commands that edit the active text item, the clipboard copy, the user
 * dictionary and the search history. HandleTextEditingCommand picks a branch by menu number or
 * range, and most branches build a replacement string and hand it to Insert, which swaps it for
 * the selection. Copy and Cut leave the raw selection in textEditing.copiedText for PasteAi, while
 * Paste reads the system clipboard instead. Raw edit and text sizing work on the page item
 * directly, so they make their own check for a missing or read-only item.
 */
#include "handlers/text_editing_commands.h"

#include <QString>


#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "editor/canvas_input.h"
#include "editor/context_menus.h"
#include "editor/page_drawing.h"
#include "editor/page_item_heights.h"
#include "editor/raw_edit_window.h"
#include "editor/spellchecker_window.h"
#include "editor/spelling_search.h"
#include "editor/statement_list_state.h"
#include "editor/text_insertion.h"
#include "editor/undo_redo.h"
#include "handlers/text_editing_state.h"
#include "handlers/toolbar_commands.h"
#include "model/editor_choices_state.h"
#include "model/page_items.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/vocabulary_tables.h"
#include "text/generalise.h"
#include "text/placeholders.h"
#include "text/spelling_dictionary.h"
#include "text/text_state.h"
#include "toolkit/clipboard.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

namespace qm {

namespace {

// True while the report on screen is the school's current one; the commands that need this test it
// before they touch the text.
bool ShowsSchoolSet() { return schoolRecords.currentReportId == schoolDetails.report; }

// Puts `text` in place of the active item's selection, scrolled into view;
// InsertTextAtCaret refuses a locked item, an older report set and, unless
// allowed, an empty text.
void Insert(const QString& text, bool withUndo, bool allowEmpty = false) {
    InsertTextAtCaret(text, {.allowEmpty = allowEmpty, .markEdited = true, .pushUndo = withUndo});
}

// ---- raw edit ----

void RawEdit() {
    if (!ShowsSchoolSet()) return;
    if (reportPage.batchscribeMode != 0) {
        ShowWarningMessage(QStringLiteral("Batchscribe restriction:") + QChar(kHeadlineSeparator) +
                           QStringLiteral("You cannot raw edit whilst in Batchscribe."));
        return;
    }
    PageItem* item = ActiveTextItem();
    if (item == nullptr || item->readOnly != 0) return;
    // Text and caret are taken before the dialog runs, because the undo entry must describe the
    // item as it was before the preview changed it.
    const QString before = item->text;
    const qint32 caret = item->caret;
    const QString after = RunRawEditDialog(before, item, QStringLiteral("Raw Edit"), kRawEditIcon,
                                           QStringLiteral("Raw_Edit"));
    // The preview wrote the typing into the item as it went: Cancel gets back
    // the text from before, Ok the final text even when no tick showed it yet.
    if (after != before) PushUndoEntry(reportPage.currentStudentId, item->subjectId, before, caret, 1);
    // Runs even when the text is unchanged and no undo entry was pushed, since the item may still
    // hold what was typed before Cancel.
    PutRawText(*item, after);
    MarkPageItemsForRedraw();
}

// ---- the clipboard ----

// Nothing selected leaves the last copy where it is, on the clipboard too.
void Copy() {
    if (editorChoices.selectedText.isEmpty()) return;
    textEditing.copiedText = editorChoices.selectedText;
    tk::SetClipboardText(ExpandPlaceholders(editorChoices.selectedText, true));
}

// A copy followed by an undoable insertion of the empty text, which is why allowEmpty is set. On
// another report set only the copy is made.
void Cut() {
    Copy();
    if (ShowsSchoolSet()) Insert(QString(), true, true);
}

// Takes copiedText and not the clipboard, so placeholders go in unexpanded. The marker [subject]
// is filled in at paste time: with lastSubject "Maths", "[Subject] is fun" becomes "Maths is fun".
// Only the local string changes, so a later paste can fill in another subject.
void PasteAi() {
    QString text = textEditing.copiedText;
    text.replace(QStringLiteral("[subject]"), editorChoices.lastSubject, Qt::CaseInsensitive);
    Insert(text, true);
}

void Paste(int menu) {
    const QString text = WithLineFeeds(tk::ClipboardText());
    if (text.isEmpty()) return;
    // 188 passes the text through GeneraliseText and 189 inserts it as it is. The other three wrap
    // it in raw tags that differ only in their option: for 191, "abc" becomes "[raw,c]abc[/raw]".
    switch (menu) {
    case 188: Insert(GeneraliseText(text, true), true); break;
    case 189: Insert(text, true); break;
    case 190: Insert(QStringLiteral("[raw]") + text + QStringLiteral("[/raw]"), true); break;
    case 191: Insert(QStringLiteral("[raw,c]") + text + QStringLiteral("[/raw]"), true); break;
    case 192: Insert(QStringLiteral("[raw,r]") + text + QStringLiteral("[/raw]"), true); break;
    default: break;
    }
}

// ---- text size ----

void StepActiveTextSize(int menu, int modifiers) {
    PageItem* item = ActiveTextItem();
    if (item == nullptr || item->readOnly != 0) return;
    // The last argument is the direction: true for the larger command, false for the smaller one.
    StepTextSize(*item, modifiers, menu == kLargerCommand);
}

// ---- placeholder forms ----

// The replacement of a selected placeholder for commands 195 to 199; empty
// when the command leaves it.
QString PlaceholderForm(int menu, const QString& selected) {
    // The two-character openings "[=" and "[*" mark a forced form. mid(2) drops such an opening,
    // mid(1) only the plain bracket.
    const bool forcedWord = selected.startsWith(QStringLiteral("[="));
    const bool forcedName = selected.startsWith(QStringLiteral("[*"));
    switch (menu) {
    // "[=he]" and "[*he]" both become "[he]". A plain "[he]" gives an empty string, which Insert
    // refuses here, so the selection stays.
    case 195: return forcedWord || forcedName ? u'[' + selected.mid(2) : QString();
    // Both "[he]" and "[*he]" become "[=he]"; 197 mirrors this with the star.
    case 196: return QStringLiteral("[=") + selected.mid(forcedName ? 2 : 1);
    case 197: return QStringLiteral("[*") + selected.mid(forcedWord ? 2 : 1);
    // Only the exact capitalised form gives a capitalised result; any other selection gets the
    // lower-case one.
    case 198: return selected == u"[His/Her]" ? QStringLiteral("[His/Hers]") : QStringLiteral("[his/hers]");
    case 199: return selected == u"[His/Hers]" ? QStringLiteral("[His/Her]") : QStringLiteral("[his/her]");
    default: return QString();
    }
}

void ChangePlaceholder(int menu) {
    // The forms of 195 to 197 need a whole placeholder selected.
    if (menu <= 197 && (!ShowsSchoolSet() || !editorChoices.selectedText.startsWith(u'['))) return;
    // allowEmpty stays false, so an empty form changes nothing. No undo entry is asked for.
    Insert(PlaceholderForm(menu, editorChoices.selectedText), false);
}

// ---- characters, symbols and bullets ----

QString SymbolTag(int menu) {
    // The offset k runs from 0 to 29 and is cut into groups: 0-4 smiles 1-5, 5-8 ticks 1-4, 9-12
    // crosses 1-4, 13 the plain bullet, 14-29 bullets 0-15. Menu 343 gives k = 5 and so
    // "[tick,1]"; menu 352 gives "[bullet,0]".
    const int k = menu - kFirstSymbolCommand;
    if (k < 5) return QStringLiteral("[smile,%1]").arg(k + 1);
    if (k < 9) return QStringLiteral("[tick,%1]").arg(k - 4);
    if (k < 13) return QStringLiteral("[cross,%1]").arg(k - 8);
    if (k == 13) return QStringLiteral("[bullet]");
    return QStringLiteral("[bullet,%1]").arg(k - 14);
}

// The dispatcher's range 211-294 gives indexes 0 to 83, so the table must hold at least 84
// entries. Each code becomes a single UTF-16 unit and must fit in 16 bits.
void InsertCharacter(int menu) {
    const qint32 code = insertCharacters[size_t(menu - kFirstCharacterCommand)];
    Insert(QString(QChar(char16_t(code))), true);
}

// ---- spelling and the search history ----

void AddToDictionary() {
    AwaitDictionary();
    ToggleUserWord(editorChoices.selectedText, 0);
    // The release store comes after the word change, so a thread that sees the flag through an
    // acquire load sees the change too.
    spellingFlags.spellingRedrawPending.store(1, std::memory_order_release);
}

// The popup item's caption is itself the replacement word, so the captions must hold nothing but
// the word. An empty caption replaces nothing.
void ReplaceWithChoice(int menu) {
    const QString caption = tk::MenuItemText(kCanvasContextMenu, menu);
    if (!caption.isEmpty()) ReplaceWordAtCaret(caption);
}

void DeleteSearch() {
    const int row = tk::GetState(kSearchHistoryList);
    // A negative row means nothing is selected; a row past the end is refused as well.
    if (row < 0 || row >= tk::ItemCount(kSearchHistoryList)) return;
    tk::RemoveItem(kSearchHistoryList, row);
    ++statementList.searchHistoryChanged;
}

void DeleteAllSearches() {
    // Declining leaves both the list and its change mark as they were.
    if (ConfirmLoss(QStringLiteral("delete all search history")) == 0) return;
    tk::ClearItems(kSearchHistoryList);
    statementList.searchHistoryChanged = 1;
}

}  // namespace

// When a ShowsSchoolSet test fails, the chain runs on through the later branches. Their numbers do
// not overlap, so the command then does nothing; new ranges must keep to this. Copy has no such
// test because it leaves the page alone.
void HandleTextEditingCommand(const tk::Event& event) {
    const int menu = event.menu;
    if (menu == kRawEditCommand) RawEdit();
    else if (menu == kCutCommand) Cut();
    else if (menu == kCopyCommand) Copy();
    else if (menu == kPasteAiCommand && ShowsSchoolSet()) PasteAi();
    else if (menu > kPasteAiCommand && menu <= kLastPasteCommand && ShowsSchoolSet()) Paste(menu);
    else if (menu == kSmallerCommand || menu == kLargerCommand) {
        // Only the editor toolbar's buttons size the text.
        if (event.type == kEditorToolbarEventType) StepActiveTextSize(menu, int(event.data));
    } else if (menu >= kAutoPlaceholderCommand && menu <= kLastPlaceholderCommand) ChangePlaceholder(menu);
    else if (menu >= kFirstCharacterCommand && menu <= kLastCharacterCommand) InsertCharacter(menu);
    else if (menu >= kFirstSymbolCommand && menu <= kLastBulletCommand && ShowsSchoolSet()) Insert(SymbolTag(menu), true);
    else if (menu == kSpellcheckerCommand && ShowsSchoolSet()) OpenSpellcheckerWindow(kMainWindow);
    else if (menu == kAddToDictionaryCommand) AddToDictionary();
    else if (menu >= kFirstWordChoiceCommand && menu <= kLastWordChoiceCommand) ReplaceWithChoice(menu);
    else if (menu == kDeleteSearchCommand) DeleteSearch();
    else if (menu == kDeleteAllSearchesCommand) DeleteAllSearches();
}

}  // namespace qm
