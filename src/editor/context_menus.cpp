/*
 * Builds the popup menus for a text, a grid, a graded item and the AI actions, and shows them at
 * the mouse over the main window. The Show functions create a Menu and hand it to helpers that
 * append to its end, so the order of calls is the order of the items. No command is carried out
 * here: the item's key, the backup subject and the selected word are left in shared state for the
 * command that follows. Items made from a list are numbered upwards from the first number of their
 * run.
 */
#include "editor/context_menus.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

#include "core/date_masks.h"
#include "core/icon_numbers.h"
#include "editor/context_menu_state.h"
#include "editor/local_backup_list.h"
#include "editor/local_backup_state.h"
#include "editor/text_insertion.h"
#include "model/editor_choices_state.h"
#include "model/page_items.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/support_recovery_state.h"
#include "model/vocabulary_tables.h"
#include "text/pronouns.h"
#include "text/spelling_dictionary.h"
#include "text/spelling_suggestions.h"
#include "text/text_state.h"
#include "text/word_at_selection.h"
#include "toolkit/clipboard.h"
#include "toolkit/menus.h"
#include "ui/grade_menus.h"
#include "ui/icon_buttons.h"
#include "ui/main_menus.h"
#include "ui/window_state.h"

namespace qm {

namespace {

// The numbered runs of items.
constexpr int kAddToDictionaryItem = 369;
constexpr int kFirstSuggestionItem = 370;
constexpr int kFirstAlternativeItem = 391;
// Caps the suggestions and the alternatives alike. With 21 the suggestions take 370 to 390 and
// stop just short of 391, where the alternatives begin, so a higher limit would give two items the
// same number.
constexpr int kWordItemLimit = 21;
constexpr int kFirstLocalBackupItem = 154;
constexpr int kLocalBackupLimit = 21;  // 154-174; 175 is "Reset"
// There is room for 23 rewriting actions, 557 to 579, before their numbers would meet those of the
// ability words.
constexpr int kFirstRewriteItem = 557;
constexpr int kFirstAbilityItem = 580;

// A popup being built: items, submenus and separators go to its end.
struct Menu {
    int popup;

    explicit Menu(int number) : popup(number) { tk::CreatePopup(popup); }
    void Item(int number, const QString& caption, int icon = kNoIcon) const {
        AddMenuItem(popup, number, caption, {.image = icon});
    }
    void Item(int number, const char16_t* caption, int icon = kNoIcon) const {
        Item(number, QString::fromUtf16(caption), icon);
    }
    // What is added next lands inside the submenu until EndSubmenu, so the two calls have to come
    // in pairs.
    void Submenu(const char16_t* caption, int icon = kNoIcon) const {
        AddSubMenu(popup, QString::fromUtf16(caption), icon);
    }
    void EndSubmenu() const { tk::CloseSubmenu(popup); }
    void Separator() const { tk::AddMenuSeparator(popup); }
    void Block(MenuBlock block) const { AddMenuBlock(popup, block); }
    void Show() const { tk::ShowPopupAtMouse(popup, kMainWindow); }
};

// ---- the word block ----

bool IsPronounChoice(const QString& selected) {
    // The three plain placeholders must match as a whole, in upper or lower case; the marked forms
    // count by their first two characters, whatever follows.
    const QString lower = selected.toLower();
    return lower == u"[he/she]" || lower == u"[his/her]" || lower == u"[his/hers]" || selected.startsWith(u"[=") ||
           selected.startsWith(u"[*");
}

// The choice's body as the neutral-word table knows it: no brackets, no "="
// or "*" in front.
QString ChoiceBody(const QString& selected) {
    QString body = selected;
    // The bracket has to go before the mark is looked for at the front: "[=he/she]" becomes
    // "=he/she]", then "he/she]", then "he/she".
    if (body.startsWith(u'[')) body.remove(0, 1);
    if (body.startsWith(u'=') || body.startsWith(u'*')) body.remove(0, 1);
    if (body.endsWith(u']')) body.chop(1);
    return body;
}

// The pupil's own alternative of the choice, bare.
QString ForcedWord(const QString& selected, int gender) {
    // The gender is the index of the part: "[his/her]" gives "[his" for 0 and "her]" for 1, and
    // the loop below strips the brackets. For 2 there is no such part, value() returns an empty
    // string and the neutral-word table is asked instead.
    QString word = selected.split(u'/').value(gender);
    if (word.isEmpty()) word = GetNeutralPronoun(ChoiceBody(selected), gender);
    for (const QChar c : {u'[', u']', u'=', u'*'}) word.remove(c);
    return word;
}

// Returns whether an item went in that asks for a separator below ("Auto"
// alone would not).
bool AddPronounItems(const Menu& menu, const QString& selected) {
    const bool modified = selected.startsWith(u"[=") || selected.startsWith(u"[*");
    const QString lower = selected.toLower();
    bool wordsAbove = false;
    if (modified) menu.Item(195, u"Auto");
    // An unmarked choice gets both Force items; "[=" goes without this one and "[*" without the
    // next.
    if (!selected.startsWith(u"[=")) {
        menu.Item(196, QStringLiteral("Force '") + ForcedWord(selected, openPupil.currentStudentGender) + u'\'');
        wordsAbove = true;
    }
    if (!selected.startsWith(u"[*")) {
        menu.Item(197, QStringLiteral("Force '") + openPupil.currentStudentKnownAs + u'\'');
        wordsAbove = true;
    }
    if (lower == u"[his/her]") {
        menu.Item(198, u"Change from His/Her/Their to His/Hers/Theirs");
        wordsAbove = true;
    }
    if (lower == u"[his/hers]") {
        menu.Item(199, u"Change from His/Hers/Theirs to His/Her/Their");
        wordsAbove = true;
    }
    return wordsAbove;
}

// The other words of the word's group, in the order of the group's line.
bool AddAlternativeItems(const Menu& menu, const QString& word) {
    // Group numbers count from 1, so group 1 is row 0. A number outside the list gives an empty
    // group and no items.
    const QStringList group = wordAlternativeGroups.value(wordAlternatives.value(word) - 1);
    int n = 0;
    for (const QString& other : group) {
        // The word itself is skipped without using up a number: for the group a, b, c and the word
        // b, a becomes 391 and c becomes 392. An item's number is therefore not its plain position
        // in the group.
        if (other == word) continue;
        if (n == kWordItemLimit) break;
        menu.Item(kFirstAlternativeItem + n, other);
        ++n;
    }
    return n > 0;
}

// Cost: one suggestion search over the dictionary for a word it lacks.
bool AddSpellingItems(const Menu& menu, const QString& word) {
    bool wordsAbove = false;
    // The result is left in spellingState and read from there, so the search has to run first.
    BuildSpellingSuggestions(word);
    const QList<SpellingSuggestion>& suggestions = spellingState.spellingSuggestions;
    if (!suggestions.isEmpty()) {
        menu.Submenu(u"Suggestions", kSpellcheckIcon);
        for (int n = 0; n < suggestions.size() && n < kWordItemLimit; ++n)
            menu.Item(kFirstSuggestionItem + n, suggestions[n].word);
        menu.EndSubmenu();
        wordsAbove = true;
    }
    // From here on the shared selection is the bare word that was looked up, which may differ from
    // what the teacher had marked.
    editorChoices.selectedText = word;
    menu.Item(kAddToDictionaryItem, u"Add to dictionary", kSpellcheckIcon);
    return wordsAbove;
}

bool AddWordItems(const Menu& menu) {
    // This refers to the shared field itself, which AddSpellingItems overwrites, so it must not be
    // read after that call.
    const QString& selected = editorChoices.selectedText;
    if (IsPronounChoice(selected)) return AddPronounItems(menu, selected);
    const QString word = GetWordAtSelection();
    if (word.isEmpty()) return false;
    // Alternatives come before the dictionary: a word that has a group gets no spelling items and
    // causes no wait for the dictionary.
    if (wordAlternatives.contains(word)) return AddAlternativeItems(menu, word);
    // The dictionary answers, not a loader still at work.
    AwaitDictionary();
    if (IsKnownWord(word)) return false;
    return AddSpellingItems(menu, word);
}

// ---- the fixed parts ----

void AddClipboardItems(const Menu& menu) {
    menu.Item(187, u"PasteAI", kPasteAiIcon);
    menu.Separator();
    menu.Item(184, u"Cut", kCutIcon);
    menu.Item(188, u"Paste from Pages/Word", kPasteIcon);
    menu.Block(MenuBlock::RawPaste);
    menu.Separator();
}

void AddFavouriteItems(const Menu& menu) {
    menu.Submenu(u"Add favourite", programIdentity.favouritesIcon);
    menu.Block(MenuBlock::NewFavourites);
    menu.EndSubmenu();
}

void AddLocalRestoreItems(const Menu& menu, const PageItem& item) {
    // Has to be set before the call below, which lists the backups of this subject.
    contextMenuState.backupSubjectId = item.subjectId;
    ListLocalBackups();
    const QList<LocalBackupEntry>& backups = localBackups.localBackupList;
    if (backups.isEmpty()) return;
    const int count = int(std::min<qsizetype>(backups.size(), kLocalBackupLimit));
    menu.Submenu(u"Local restore", kUndoIcon);
    for (int n = 0; n < count; ++n) {
        QString caption = FormatRelativeTime(backups[n].date);
        // A single backup gets neither mark. With three, n = 0 is marked latest and n = 2 oldest,
        // which relies on the list running from new to old.
        if (count >= 2 && n == 0) caption += QStringLiteral(" (latest)");
        if (count >= 2 && n == count - 1) caption += QStringLiteral(" (oldest)");
        menu.Item(kFirstLocalBackupItem + n, caption);
    }
    menu.EndSubmenu();
}

void AddRestoreItems(const Menu& menu, const PageItem& item, int downloadIcon) {
    menu.Item(153, u"Download restore", downloadIcon);
    AddLocalRestoreItems(menu, item);
    menu.Item(175, u"Reset", kRefreshIcon);
}

void AddEditingItems(const Menu& menu, const PageItem& item) {
    menu.Separator();
    menu.Submenu(u"Colour", kColourIcon);
    menu.Block(MenuBlock::Colours);
    menu.EndSubmenu();
    menu.Submenu(u"Insert");
    menu.Block(MenuBlock::Insert);
    menu.EndSubmenu();
    menu.Separator();
    // The separator depends on the count, since without grade menus it would directly follow the
    // one above.
    if (AddGradeMenus(menu.popup) > 0) menu.Separator();
    menu.Item(202, u"Undo", kUndoIcon);
    menu.Item(203, u"Redo", kRedoIcon);
    menu.Separator();
    menu.Item(204, u"Bold", kBoldIcon);
    menu.Item(205, u"Italic", kItalicIcon);
    menu.Item(206, u"Underline", kUnderlineIcon);
    menu.Item(207, u"Strike", kStrikeIcon);
    menu.Item(208, u"Clear formatting");
    menu.Separator();
    if (!supportRecovery.supportRecoveryList.isEmpty()) menu.Item(152, u"Recover");
    AddRestoreItems(menu, item, kInternetIcon);
}

}  // namespace

void ShowTextContextMenu(PageItem& item) {
    contextMenuState.popupItemKey = item.key.value();
    const bool editable = MayEditText(item);
    const Menu menu(kCanvasContextMenu);
    // The test for editable comes first, so a text that may not be changed starts no spelling
    // search and leaves the shared selection alone.
    if (editable && AddWordItems(menu)) menu.Separator();
    menu.Item(185, u"Copy", kCopyIcon);
    if (editable) AddClipboardItems(menu);
    AddFavouriteItems(menu);
    if (editable) AddEditingItems(menu, item);
    menu.Show();
}

void ShowGridContextMenu(PageItem& item) {
    contextMenuState.popupItemKey = item.key.value();
    const Menu menu(kCanvasContextMenu);
    AddRestoreItems(menu, item, kSaveIcon);
    menu.Show();
}

void ShowGradeMenu(PageItem& item) {
    contextMenuState.popupItemKey = item.key.value();
    const Menu menu(kCanvasContextMenu);
    AddGradeMenus(menu.popup);
    menu.Show();
}

void ShowAiActionMenu(PageItem& item) {
    const Menu menu(kAiActionMenu);
    const auto& actions = vocabularyState.aiActions;
    // Counts the items added, not the slots: with slots 0, 2 and 5 enabled the numbers end in + 0,
    // + 1 and + 2. To get from a number back to its slot, the enabled slots have to be counted in
    // the same order.
    int n = 0;
    if (item.text.isEmpty()) {
        // The enabled flags of the actions also govern the ability words, slot by slot.
        for (int slot = 0; slot < kAiAbilityWordSlots; ++slot)
            if (actions[size_t(slot)].enabled != 0)
                menu.Item(kFirstAbilityItem + n++, aiAbilityWords[size_t(slot)].prompt);
    } else {
        // The rewriting actions take the whole text of the item as the selection, not a marked
        // part of it.
        editorChoices.selectedText = item.text;
        firstValues.aiCopySourceText.clear();
        for (int slot = 0; slot < kAiActionSlots; ++slot)
            if (actions[size_t(slot)].enabled != 0) menu.Item(kFirstRewriteItem + n++, actions[size_t(slot)].prompt);
    }
    // The popup already exists at this point, but it is left unshown.
    if (n == 0) {
        tk::Beep();
        return;
    }
    menu.Show();
}

}  // namespace qm
