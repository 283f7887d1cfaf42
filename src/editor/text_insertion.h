#pragma once

// Putting text into the active subject text at its caret, and turning the
// word at the caret into its placeholder form. Only a text the teacher may
// change is touched: not read-only, in the school's report set. Positions
// read from the item are held within its text. User-interface thread only.

class QString;

namespace qm {

struct PageItem;

// The first Report Text item whose `active` is 1; nullptr when none.
PageItem* ActiveTextItem();
// Whether the teacher may change the item's text: not read-only, while the
// school's current report set is shown.
bool MayEditText(const PageItem& item);

// Replaces the active item's selection (or with replaceWhole its whole text)
// by insertText and leaves the caret after it. An empty insertText does
// nothing unless allowEmpty; pushUndo records the text before the change;
// swallowSpace with an empty insertText also deletes a space just before the
// selection (not the text's first character). With forceArrange, or when the
// item's content height changed, the editing area is laid out anew (and
// markEdited scrolls to the caret): returns 1; else 0.
int InsertTextAtCaret(const QString& insertText, int allowEmpty, int forceArrange, int markEdited, int pushUndo,
                      int swallowSpace, int replaceWhole);
// Replaces the word around the active item's caret by its placeholder
// form (a name or pronoun of the open pupil that ends before a space or
// punctuation), unless markup commands are shown. A caret that stood inside
// or at the end of a replaced word ends after the new one; when nothing is
// replaced the selection spans the word. Returns 1 when it replaced the
// word, else 0.
int AutoCorrectWordAtCaret();

}  // namespace qm
