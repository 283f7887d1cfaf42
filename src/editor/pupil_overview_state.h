#pragma once

// The pupil overview (canvas 15 of the main window): the pointer's last
// place, what lay under it at the last drawing, and attendance editing.
// User-interface thread only.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

class QImage;

namespace qm {

// A box laid over the overview's rows and header: a tint or a line.
struct OverviewTint {
    double x = 0, y = 0, width = 0, height = 0;
    quint32 colour = 0;
    int alpha = 255;
    friend bool operator==(const OverviewTint&, const OverviewTint&) = default;
};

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
    // The text of all but the rows the last drawing showed, each row's text,
    // the tints it laid, and its canvas's store as that drawing left it: while
    // the first and the last hold, a drawing puts back the pixels under the
    // last tints, draws only the rows whose text changed and lays the tints
    // again, and the canvas shows again only what changed.
    QString untintedKey;
    QStringList rowKeys;
    std::vector<OverviewTint> tints;
    qint64 untintedStore = 0;
    void reset() { *this = PupilOverviewState(); }
};
inline PupilOverviewState pupilOverview;

}  // namespace qm
