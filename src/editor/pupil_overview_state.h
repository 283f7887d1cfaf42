#pragma once

// The pupil overview (canvas 15 of the main window): the pointer's last
// place, what lay under it at the last drawing, and attendance editing.
// User-interface thread only.

#include <QString>
#include <QtGlobal>

#include <memory>

class QImage;

namespace qm {

struct PupilOverviewState {
    qint32 mouseX = -1;  // last pointer position over the canvas
    qint32 mouseY = -1;
    // Found by the drawing; the hovered pupil is reset at each drawing.
    qint32 hoveredStudentId = 0;
    int hoveredRow = -1;          // index into studentRows
    int hoveredRowTop = -1;
    int hoveredColumnStart = -1;  // x where the hovered data column starts, -1 none
    int editedColumn = -1;        // 5-9 while the attendance field is shown
    // The pupil the attendance field was placed for, so a typed figure lands
    // on that pupil even after the list scrolled.
    qint32 editedStudentId = 0;
    int attendanceEditing = 0;
    // The caption beside the field that says why a typed figure was refused
    // (0 while editing is off), and that text: the field keeps showing it
    // over its cell, beside the note, while the pupil keeps the old figure.
    int attendanceNote = 0;
    bool refused = false;
    QString refusedText;
    // The text of all the last drawing showed, and its canvas's store as that
    // drawing left it: while both hold, a pointer move puts back the pixels
    // under the last tints and lays new ones instead of drawing again.
    QString untintedKey;
    qint64 untintedStore = 0;
    void reset() { *this = PupilOverviewState(); }
};
inline PupilOverviewState pupilOverview;

}  // namespace qm
