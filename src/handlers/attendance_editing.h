#pragma once

// Attendance editing in the pupil overview: the "Edit Attendance" button
// (13), the cell field (16) and the "Set ... for all listed" commands (147,
// 148). While editing is on, the report set, the form and some toolbar
// commands are off, so the listed rows stay the same. User-interface thread
// only.

#include <QtGlobal>

class QString;

namespace tk {
struct Event;
}

namespace qm {

struct StudentRecord;

// Control 13: pressed starts editing, released finishes it.
void HandleAttendanceToggle(const tk::Event& event);
// Control 16: a change puts the typed figure on the pupil the field was
// placed for; losing the focus redraws the overview.
void HandleAttendanceField(const tk::Event& event);
// Menus 147 (attended) and 148 (total): one figure for every listed pupil.
inline constexpr int kAttendanceSetAttendedMenu = 147;
inline constexpr int kAttendanceSetTotalMenu = 148;
void HandleAttendanceMenu(const tk::Event& event);

// Puts the figure in the cell field on the pupil and column it was placed
// for, unless that text was already taken there. The overview's drawing runs
// it first, so typing still queued when the list scrolls is not lost.
void TakeTypedAttendanceFigure();

// Ends editing as releasing the button does: counts the changes, asks, then
// saves or restores them. Without `reopenPupil` the open pupil's report is
// not built again (the main window is being left). Nothing happens while
// editing is off.
void FinishAttendanceEditing(bool reopenPupil);

// The figure typed into data column `column` (5 attended, 6 authorised,
// 7 unauthorised, 8 late, 9 total); authorised absences are what the total
// leaves, so they change the unauthorised ones. Other columns do nothing.
void ApplyAttendanceFigure(StudentRecord& row, int column, qint32 value);
// The typed text as a figure: its leading whole number, 0 when none.
qint32 AttendanceFigureOf(const QString& text);
// Figures of the row that differ from their saved copies (0 to 4).
int ChangedAttendanceFigures(const StudentRecord& row);

}  // namespace qm
