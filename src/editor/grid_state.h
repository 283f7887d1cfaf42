#pragma once

// The status and assessment grids (windows 56 and 57): their columns, the
// last mouse position over each canvas and what lies under it. The windows'
// open flags are dialogFlags.statusGridShown and assessmentGridShown.
// User-interface thread only.

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

// Controls of the two grid windows.
inline constexpr int kStatusGridContainer = 830;
inline constexpr int kStatusGridCanvas = 831;
inline constexpr int kStatusGridRowBar = 832;
inline constexpr int kStatusGridColumnBar = 833;
inline constexpr int kAssessmentGridContainer = 836;
inline constexpr int kAssessmentGridCanvas = 837;
inline constexpr int kAssessmentGridRowBar = 838;
inline constexpr int kAssessmentGridColumnBar = 839;

// One column: the subject's name as shown and its id.
struct GridColumn {
    QString name;
    qint32 subjectId = 0;
};

// What one grid keeps between its building and its painting.
struct GridView {
    QList<GridColumn> columns;
    qint32 mouseX = 0;  // last pointer position over the canvas
    qint32 mouseY = 0;
    qint32 hoverStudentId = 0;  // written by the painter only
    qint32 hoverSubjectId = 0;
};

struct GridState {
    GridView status;
    GridView assessment;
    void reset() { *this = GridState(); }
};
inline GridState gridState;

}  // namespace qm
