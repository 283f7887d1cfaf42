#pragma once

// The status grid (window 56: a state icon and word count per pupil and
// subject) and the assessment grid (window 57: a coloured box per cell).
// Each works only while the school's report set is shown, its container
// exists and its window is open; otherwise a call does nothing. A pupil id
// of -1 means the open pupil. User-interface thread only.

#include <QtGlobal>

namespace qm {

// Rebuild every listed row's cells, the column list and the scroll bar
// ranges, then paint with `studentId` marked. Return 0.
int BuildStatusGrid(qint32 studentId);
int BuildAssessmentGrid(qint32 studentId);

// Paint the canvas from the prepared cells, the scroll bars and the last
// mouse position, and note the pupil and subject under the mouse. Return 0.
int DrawStatusGrid(qint32 studentId);
int DrawAssessmentGrid(qint32 studentId);

}  // namespace qm
