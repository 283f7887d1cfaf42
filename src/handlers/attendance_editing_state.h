#pragma once

// State of attendance editing beside the overview's own (pupilOverview).
// User-interface thread only.

#include <QString>
#include <QtGlobal>

namespace qm {

struct AttendanceEditingState {
    // The cell field's text as last put on its pupil and column. The field
    // showing another text, or placed on another cell, holds typing not yet
    // taken (or a figure the drawing showed, which taking leaves unchanged).
    qint32 takenStudentId = 0;
    int takenColumn = -1;
    QString takenText;
    // The cell the field was last seen on and its pupil's four figures then
    // (attended, late, unauthorised, total): a typed figure is checked and
    // put against these, so a refused one leaves them as they were.
    qint32 entryStudentId = 0;
    int entryColumn = -1;
    qint32 entryFigures[4] = {0, 0, 0, 0};
    void reset() { *this = AttendanceEditingState(); }
};
inline AttendanceEditingState attendanceEditingState;

}  // namespace qm
