#pragma once

// The combo boxes of the school's records in the main window and the
// dialogs, filled from model/record_combo_items.h. Every filler does nothing
// when its control does not exist.
//
// Choice: when `onlyControl` is neither -1 nor the control itself, the
// control keeps its present choice; otherwise it shows `selectId`, or its
// present choice when `selectId` is negative (for the subject combos, whose
// built-in subjects have negative ids: when it is 0). The present choice is
// the chosen item's data, 0 when none is chosen. The item whose data equals
// the choice is selected, else the first item.

#include <QtGlobal>

#include "model/form_access.h"

namespace qm {

// School details window: head teacher, deputy head, current report set.
inline constexpr int kHeadTeacherCombo = 278;
inline constexpr int kDeputyHeadCombo = 280;
inline constexpr int kSchoolReportCombo = 286;
// Form edit window: the three seasons' layouts and the next form.
inline constexpr int kSummerLayoutCombo = 553;
inline constexpr int kSpringLayoutCombo = 554;
inline constexpr int kWinterLayoutCombo = 555;
inline constexpr int kNextFormCombo = 556;
// Pupil edit window: layout ("Use [form] setting" first) and form.
inline constexpr int kStudentLayoutCombo = 787;
inline constexpr int kStudentFormCombo = 786;
// Subject choosers of the layout editors, and the bank text beside three of them.
inline constexpr int kTextSectionSubjectCombo = 646;
inline constexpr int kTextSectionBankText = 647;
inline constexpr int kSubjectTextsSubjectCombo = 663;
inline constexpr int kSubjectTextsBankText = 664;
inline constexpr int kSectionSubjectCombo = 678;
inline constexpr int kSectionSubjectBankText = 679;
inline constexpr int kGridSubjectCombo = 721;
// Other form choosers: teacher edit, pupils window filter, pupil wizard, teacher set-up.
inline constexpr int kTeacherFormCombo = 528;
inline constexpr int kStudentsFilterCombo = 756;
inline constexpr int kWizardFormCombo = 776;
inline constexpr int kSetupFormCombo = 167;

// Teachers: "- - -", then every teacher. Combos 278 and 280.
void FillUserCombo(int control, qint32 selectId, int onlyControl);
void FillUserCombos(qint32 selectId, int onlyControl);

// Layouts: "- - -" (787: "Use [form] setting"), then the visible layouts.
// Combos 553, 554, 555 and 787.
void FillProfileCombo(int control, qint32 selectId, int onlyControl);
void FillProfileCombos(qint32 selectId, int onlyControl);

// Subjects ("- - -" first when `withNone` is not 0). With nothing to show
// and no "- - -", the first subject is chosen; the bank text beside the
// combo shows the chosen subject's bank. FillSubjectCombos first rebuilds
// the subject-to-bank map, fills 646, 663, 678 and 721, then the bank combos.
void FillSubjectCombo(int control, qint32 selectId, int onlyControl, int withNone);
void FillSubjectCombos(qint32 selectId, int onlyControl, int withNone);

// Report sets: the visible ones, or "- - -" alone. Combos 286 and 10.
// FillReportCombos then makes a report set current when none is
// (MakeReportSetCurrentWhenNone).
void FillReportCombo(int control, qint32 selectId, int onlyControl);
void FillReportCombos(qint32 selectId, int onlyControl);

// Forms, for the teacher `teacher` (app/subject_list_hooks.h gives the
// signed-in one). Combos 528, 556, 786, 756, 12, 776 and 167, each with its
// own first item and rules.
void FillFormCombo(int control, qint32 selectId, int onlyControl, const FormAccess& teacher);
void FillFormCombos(qint32 selectId, int onlyControl, const FormAccess& teacher);

}  // namespace qm
