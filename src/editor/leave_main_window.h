#pragma once

// The saving that follows the main loop, so that the next run, here or on
// another computer, finds the teacher's work and choices.

namespace qm {

// Unless the teacher chose to exit without saving: leaves Batchscribe,
// stores the last subject and bank, writes the search history, sends the
// queue of unsent edits once more, writes the paragraph cache, "undo.txt",
// "redo.txt" and "istack.txt", warns about edits the service has not
// accepted (they stay in "istack.txt") and stores the toolbar height.
// Runs once; user-interface thread only.
void LeaveMainWindow();

}  // namespace qm
