#pragma once

// The saving that follows the main loop, so that the next run, here or on
// another computer, finds the teacher's work and choices.

namespace qm {

// Unless the teacher chose to exit without saving: leaves Batchscribe,
// sends the favourites (tidied), own words and groups that changed, stores
// the last subject and bank, writes the search history, sends the
// queue of unsent edits once more, writes the paragraph cache, "undo.txt",
// "redo.txt" and "istack.txt", warns about edits the service has not
// accepted (they stay in "istack.txt") and stores the toolbar height. Then,
// in every case, FinishProgram (an accepted update). Runs once; the program
// ends after it. User-interface thread only.
void LeaveMainWindow();
// The dividers beside the pupil and bank lists into the settings, kept for
// the next start.
void StoreMainWindowDividers();

}  // namespace qm
