#pragma once

// State of attendance editing beside the overview's own (pupilOverview), and
// what it reaches in windows still to come. User-interface thread only.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace qm {

struct AttendanceEditingState {
    // The cell field's text as last put on its pupil and column. The field
    // showing another text, or placed on another cell, holds typing not yet
    // taken (or a figure the drawing showed, which taking leaves unchanged).
    qint32 takenStudentId = 0;
    int takenColumn = -1;
    QString takenText;
    void reset() { *this = AttendanceEditingState(); }
};
inline AttendanceEditingState attendanceEditingState;

struct AttendanceEditingHooks {
    // Refills the Documents window's list when that window is open.
    std::function<void()> fillDocumentsList;
    void reset() { *this = AttendanceEditingHooks(); }
};
inline AttendanceEditingHooks attendanceEditingHooks;

}  // namespace qm
