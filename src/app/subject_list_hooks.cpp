/*
 * Wires two sets of callbacks to the same fillers. Downloads refill each chooser with fixed
 * arguments, while the main window's entries pass on the record and control they are given.
 */
#include "app/subject_list_hooks.h"

#include "app/main_window_calls.h"
#include "model/signed_in.h"
#include "model/student_sort_keys.h"
#include "model/taught_subjects.h"
#include "sync/state.h"
#include "ui/combo_fillers.h"

namespace qm {

void InstallSubjectListHooks() {
    DownloadHooks& hooks = downloadHooks;
    hooks.computeStudentSortKeys = ComputeStudentSortKeys;
    hooks.buildSubjectNameSet = [] { BuildSubjectNameSet(signedIn.userSubjects); };
    hooks.fillUserCombos = [] { FillUserCombos(-1, -1); };
    // Form access is read inside the lambda, so each refill uses the access held then, not at
    // installation.
    hooks.fillFormCombos = [] { FillFormCombos(-1, -1, SignedInFormAccess()); };
    hooks.fillProfileCombos = [] { FillProfileCombos(-1, -1); };
    hooks.fillSubjectCombos = [] { FillSubjectCombos(0, -1, 0); };
    hooks.fillReportCombos = [] { FillReportCombos(-1, -1); };
    mainWindowCalls.fillReportCombos = [](qint32 reportId, int control) { FillReportCombos(reportId, control); };
    mainWindowCalls.fillFormCombos = [](qint32 formId, int control) {
        FillFormCombos(formId, control, SignedInFormAccess());
    };
}

}  // namespace qm
