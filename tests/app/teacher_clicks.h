#pragma once

// The signed-in main window with the teacher's own clicks: the pointer moved
// over the place first, as a mouse does, then pressed and let go.

#include "app/session_window_fixture.h"
#include "app/teacher_input.h"
#include "editor/pupil_overview_state.h"
#include "model/page_items_state.h"
#include "render/page_item_widgets.h"

namespace session_test {

struct TeacherWindow : SessionWindow {
    // A click on the title above the page's first subject text: the caret
    // goes to the end of that text.
    static void ClickFirstTitle() {
        for (qm::PageItem& item : qm::pageItemList) {
            if (item.type != qm::kTitleSection || qm::WidgetOf(item).gadget == 0) continue;
            teacher_input::PointAt(qm::WidgetOf(item).gadget, QPoint(10, 5));
            teacher_input::Click(qm::WidgetOf(item).gadget, QPoint(10, 5));
            Settle();
            return;
        }
        FAIL() << "the page has no title";
    }

    // The pointer moved down the pupil list until it is over the pupil, then a click.
    static void ClickPupil(qint32 id) {
        for (int y = 100; y < 600; y += 9) {
            teacher_input::PointAt(qm::kPupilGrid, QPoint(60, y), y == 100);
            Settle();
            if (qm::pupilOverview.hoveredStudentId != id) continue;
            teacher_input::Click(qm::kPupilGrid, QPoint(60, y));
            Settle();
            return;
        }
        FAIL() << "pupil " << id << " is not listed";
    }

    static void ClickToolbarItem(int canvas, const QString& label) {
        const qm::ToolbarItem& item = Item(canvas, label);
        const QPoint at((item.xStart + item.xEnd) / 2, tk::ControlHeight(canvas) / 2);
        teacher_input::PointAt(canvas, at);
        Settle();
        teacher_input::Click(canvas, at);
        Settle();
    }
};

}  // namespace session_test
