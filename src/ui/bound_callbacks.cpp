#include "ui/bound_callbacks.h"

#include "toolkit/events.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_state.h"
#include "ui/progress_windows.h"

namespace qm {

namespace {

int Run(const std::function<void()>& hook) {
    if (hook) hook();
    return 0;
}

}  // namespace

int OnOverviewScroll() { return DrawStudentOverviewGrid(); }

int OnStatementScroll() { return Run(mainWindowHooks.drawStatementList); }

int OnStatusGridScroll() { return Run(mainWindowHooks.redrawStatusGrid); }

int OnAssessmentGridScroll() { return Run(mainWindowHooks.redrawAssessmentGrid); }

int OnAttendanceScroll() { return 0; }

int OnPreviewPageChange() { return Run(mainWindowHooks.showPreviewPage); }

void BindToControl(int control, int (*callback)()) {
    tk::BindControl(control, [callback](const tk::Event&) { callback(); });
}

void BindToWindowMove(int window, int (*callback)()) {
    tk::BindWindowMove(window, [callback](const tk::Event&) { callback(); });
}

void BindPrintCancel() {
    tk::BindControl(kPrintCancelButton, [](const tk::Event& event) {
        if (event.kind == tk::kEventControl && event.subtype == tk::kSubClick) CancelPrinting();
    });
}

}  // namespace qm
