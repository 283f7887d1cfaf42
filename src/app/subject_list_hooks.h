#pragma once

// Keeps the lists derived from the school's records in step with them: the
// pupil order, the set of the teacher's subjects and the record choosers
// follow every download that changes a list.

namespace qm {

// Points the downloads' hooks (sync/state.h) and the main window's report-set
// and form fillers (app/main_window_calls.h) at the procedures that keep
// them: ComputeStudentSortKeys, BuildSubjectNameSet and the combo fillers.
void InstallSubjectListHooks();

}  // namespace qm
