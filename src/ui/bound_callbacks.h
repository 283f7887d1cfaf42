#pragma once

// Callbacks bound to single controls (mostly scroll bars whose every move
// redraws a canvas) or to the main window's moves. A bound callback runs as
// soon as its event arrives, inside whatever loop is waiting, also while a
// server request is being waited for. Each returns 0.

namespace qm {

int OnOverviewScroll();        // scroll bar 17: the pupil grid
int OnStatementScroll();       // scroll bar 75: the statement list
int OnStatusGridScroll();      // scroll bar 832: the status grid, for the open pupil
int OnAssessmentGridScroll();  // scroll bar 838: the assessment grid, for the open pupil
int OnAttendanceScroll();      // scroll bar 580: nothing
int OnPreviewPageChange();     // scroll bar 197: the page it selects

// Every event of `control` runs `callback` from now on.
void BindToControl(int control, int (*callback)());
// Moves of window `window` run `callback` from now on.
void BindToWindowMove(int window, int (*callback)());

}  // namespace qm
