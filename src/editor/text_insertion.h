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
// Whether the item is a subject text that shows a caret and takes the keys:
// one the teacher may change, or a read-only one for a teacher without
// `censor` (the caret and selection move, nothing is typed).
bool CaretEditable(const PageItem& item);

// The text between the item's selection ends; empty when nothing is selected.
QString SelectedPart(const PageItem& item);
// The editor's selection (selectedText, which Copy, Cut, AI Copy, the format
// commands and Batchscribe read) becomes the item's, however it was made:
// by mouse, by keys, or emptied by an edit.
void FollowSelection(const PageItem& item);

// What an InsertTextAtCaret call may do beyond replacing the selection.
struct TextInsertion {
    bool allowEmpty = false;    // an empty insertText still deletes the selection
    bool forceArrange = false;  // lay the editing area out anew even when the height holds
    bool markEdited = false;    // a new layout scrolls to the caret
    bool pushUndo = false;      // record the text before the change
    // With an empty insertText, also delete a space just before the selection
    // (not the text's first character).
    bool swallowSpace = false;
    bool replaceWhole = false;  // replace the whole text, not the selection
};

// Replaces the active item's selection by insertText and leaves the caret
// after it, with nothing selected; an empty insertText does nothing unless
// allowEmpty. A push (pushUndo) makes the change an undo step of its own. When the
// editing area was laid out anew (forceArrange, or the item's content height
// changed) returns 1; else 0.
int InsertTextAtCaret(const QString& insertText, TextInsertion how = {});
// Replaces the word around the active item's caret by its placeholder
// form (a name or pronoun of the open pupil that ends before a space or
// punctuation), unless markup commands are shown. A caret that stood inside
// or at the end of a replaced word ends after the new one; when nothing is
// replaced the selection spans the word. Returns 1 when it replaced the
// word, else 0.
int AutoCorrectWordAtCaret();

}  // namespace qm
