#pragma once

// Putting text into the active subject text at its caret, and turning the
// word at the caret into its placeholder form. User-interface thread only.

class QString;

namespace qm {

// Replaces the active item's selection (or its whole text) by insertText;
// returns 1 when the editing area was laid out anew, else 0.
int InsertTextAtCaret(const QString& insertText, int allowEmpty, int forceArrange, int markEdited, int pushUndo,
                      int swallowSpace, int replaceWhole);
int AutoCorrectWordAtCaret();

}  // namespace qm
