/*
 * Adapts drawing routines to the plain function type that a control or window event can be bound
 * to. The scroll callbacks pass no position on.
 */
#include "ui/bound_callbacks.h"

#include "toolkit/events.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_state.h"

namespace qm {

int OnOverviewScroll() { return DrawStudentOverviewGrid(); }

int OnStatementScroll() {
    mainWindowDrawing->DrawStatements();
    return 0;
}

int OnStatusGridScroll() {
    mainWindowDrawing->RedrawStatusGrid();
    return 0;
}

int OnAssessmentGridScroll() {
    mainWindowDrawing->RedrawAssessmentGrid();
    return 0;
}

int OnAttendanceScroll() { return 0; }

int OnPreviewPageChange() {
    mainWindowDrawing->ShowChosenPreviewPage();
    return 0;
}

void BindToControl(int control, int (*callback)()) {
    // The function pointer is captured by value, so the binding outlives this call; the callback's
    // result is dropped.
    tk::BindControl(control, [callback](const tk::Event&) { callback(); });
}

void BindToWindowMove(int window, int (*callback)()) {
    tk::BindWindowMove(window, [callback](const tk::Event&) { callback(); });
}

}  // namespace qm
