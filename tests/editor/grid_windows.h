#pragma once

// The status and assessment grid windows (56, 57) open, so that a test sees
// what building a grid did: its columns made again and the open pupil's row
// painted with the current row's tint.

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include "editor/grid_state.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "toolkit/controls.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/main_window_state.h"

namespace qm::test {

// A column no build makes: while it is first, the grid was not built.
inline constexpr qint32 kUnbuiltGridColumn = -1;

// As the administration windows lay them out: the container below the
// header, the canvas with its bars along the right and bottom edges.
inline void OpenGridWindow(int window, int container, int canvas, int rowBar, int columnBar) {
    ASSERT_TRUE(tk::OpenWindow(window, 850, 600, QStringLiteral("Grid"), 0));
    ASSERT_TRUE(tk::AddContainer(container, tk::Place{window, 0, 56, 850, 511}));
    const auto in = [&](int x, int y, int w, int h) { return tk::Place{window, x, y, w, h, container}; };
    ASSERT_TRUE(tk::AddCanvas(canvas, in(0, 0, 825, 486)));
    ASSERT_TRUE(tk::AddScrollBar(rowBar, in(825, 0, 25, 486), tk::kVertical));
    ASSERT_TRUE(tk::AddScrollBar(columnBar, in(0, 486, 825, 25), 0));
    tk::ShowWindow(window);
}

inline void OpenGridWindows() {
    OpenGridWindow(56, kStatusGridContainer, kStatusGridCanvas, kStatusGridRowBar, kStatusGridColumnBar);
    OpenGridWindow(57, kAssessmentGridContainer, kAssessmentGridCanvas, kAssessmentGridRowBar,
                   kAssessmentGridColumnBar);
    dialogFlags.statusGridShown = dialogFlags.assessmentGridShown = 1;
}

inline void CloseGridWindows() {
    for (int window : {56, 57}) tk::CloseWindow(window);
    dialogFlags.statusGridShown = dialogFlags.assessmentGridShown = 0;
    gridState.reset();
}

inline void ForgetGridBuilds() {
    for (GridView* view : {&gridState.status, &gridState.assessment})
        view->columns = {GridColumn{QString(), kUnbuiltGridColumn}};
}

// The listed pupil whose row the canvas shows with the current row's blue
// tint; 0 when none. Rows are 27 pixels high below a header of 170.
inline qint32 MarkedGridPupil(int canvas) {
    const QImage image = tk::detail::ControlWidget(canvas)->grab().toImage();
    const auto rows = ListedStudentRows();
    for (size_t r = 0; r < rows.size(); ++r) {
        const int y = 170 + int(r) * 27 + 13;
        if (y >= image.height()) break;
        const QColor pixel = image.pixelColor(148, y);
        if (pixel.blue() - pixel.red() > 60) return rows[r].id;
    }
    return 0;
}

// "status 7" and "assessment 7" for each grid built since
// ForgetGridBuilds(), pupil 7's row marked as the open pupil's.
inline QStringList GridBuilds() {
    QStringList builds;
    const struct {
        const char* name;
        const GridView& view;
        int canvas;
    } grids[] = {{"status", gridState.status, kStatusGridCanvas},
                 {"assessment", gridState.assessment, kAssessmentGridCanvas}};
    for (const auto& grid : grids)
        if (grid.view.columns.isEmpty() || grid.view.columns.first().subjectId != kUnbuiltGridColumn)
            builds << QStringLiteral("%1 %2").arg(QString::fromLatin1(grid.name)).arg(MarkedGridPupil(grid.canvas));
    return builds;
}

}  // namespace qm::test
