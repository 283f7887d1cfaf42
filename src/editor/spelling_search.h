#pragma once

// Spell checking the subject texts of the open page: finding the next
// misspelt word, moving on to the next subject text to check, and replacing
// the word around the selection. Changes touch only a text the teacher may
// edit (MayEditText). User-interface thread only.

#include "text/misspelt_word.h"  // FindMisspeltWord, misspeltWord

class QString;

namespace qm {

// Selects the next misspelt word of the active subject text, from its start
// when fromStart is non-zero, else after the selection; puts the caret in the
// word's middle and sets selectedText to it. Returns 1 when a word was found,
// else 0 (also when there is no active, unlocked subject text).
int FindNextMisspelling(int fromStart);

// Makes the first editable subject text at or after startIndex of
// pageItemList the active item, caret at its end, auto-corrects its last word
// (only where it may be edited) and scrolls the page to it. Returns its
// index, or -1 when there is none.
int FindNextMisspeltSection(int startIndex);

// Replaces the word around the active item's selection by `replacement`,
// with one undo entry, when that word has at least two letters and the item
// may be edited; the caret goes to the middle of the new word. Returns 0.
int ReplaceWordAtCaret(const QString& replacement);

}  // namespace qm
