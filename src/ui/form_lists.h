#pragma once

// The Forms window's list and the year-group combos of the form and pupil
// dialogs, filled from the school's records. Each does nothing while its
// control does not exist, so any window may call it at any time.

#include <QtGlobal>

namespace qm {

inline constexpr int kFormsList = 543;
inline constexpr int kFormsUnhideToggle = 550;
inline constexpr int kFormYearCombo = 552;   // the form dialog's
inline constexpr int kStudentYearCombo = 788;  // the pupil dialog's: "Use [form] setting" first

// One row per form of formList in list order: name (without "!"), year,
// the three seasons' layouts, the next form and the matched names. Hidden
// forms only while the Unhide toggle is down, in the muted colour.
void FillFormsList();

// Refills one year combo: when `onlyControl` is neither -1 nor `control`,
// it keeps its present choice (-3 when none); otherwise it shows `yearId`,
// else its first entry.
void FillYearCombo(int control, qint32 yearId, int onlyControl);
// Combos 788 and 552.
void FillYearCombos(qint32 yearId, int onlyControl);

}  // namespace qm
