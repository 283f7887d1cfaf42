#pragma once

// Drawing the statement list (canvas 74 of the main window): the listed
// statements of the chosen heading and sub-heading from the scroll bar's
// position down, each as it would read for the open pupil, caption lines
// coloured by tone, and the statement under the pointer highlighted.
// User-interface thread only.

namespace qm {

// Draws the list and returns the index in statementHits of the statement
// whose lines contain pointerY (canvas units; 0 for no pointer), else -1.
// Sets the scroll bar's maximum to the number of entries listed. Cost: only
// the entries from the scroll position to the canvas's bottom are merged,
// measured (one text layout each) and drawn; called on every pointer move.
int DrawStatementList(int pointerY);

// The statement listed `step` entries (1 down, -1 up) from statementHits
// index `from`, captions skipped and held at the list's ends; the first
// listed statement when `from` is not listed; -1 when none is listed. The
// next drawing scrolls to it. Linear in the entries listed.
int StepStatementChoice(int from, int step);

}  // namespace qm
