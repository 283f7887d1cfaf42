#pragma once

// Batchscribe, the mode in which one text is written for several pupils: the
// switch of command 149, entering it, and leaving it.

#include <QString>

namespace qm {

// Command 149. Only in the school's current report set and with Smart mode
// on: asks to leave when on, enters when a subject is focused.
void SwitchBatchscribe();

// Marks the open pupil, saves what leaving brings back, starts the page with
// the editor's selection (nothing when no selection shows), queues
// the open page's edits, disables the report set and form choice, the attendance
// button and the toolbar buttons, and shows the Batchscribe page.
void EnterBatchscribe();

// Brings back the pupil open before, marks only that pupil, enables what
// entering disabled (the report set choice only after an online sign-in) and
// shows the pupil's page again. The Batchscribe text is dropped.
void LeaveBatchscribe();

// True when the Batchscribe page's text shows anything but blanks.
bool BatchscribeHoldsText();

// Leaves Batchscribe, first asking whether to lose the text when the page
// shows one (the selection it started from counts: it was added to no one);
// returns false when the teacher keeps Batchscribe on.
bool LeaveBatchscribeAsking();

// The keys go to the Batchscribe page's text, whose caret shows, after a
// click elsewhere on the main window (a pupil, a group button). Nothing
// outside Batchscribe.
void FocusBatchscribeText();

// The question asked before a changed Batchscribe text is dropped.
QString LeaveBatchscribeQuestion();

}  // namespace qm
