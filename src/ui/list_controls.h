#pragma once

// Helpers of the list controls, the search history list and the setup
// wizard's school page.

#include <QString>

namespace qm {

// ---- list controls (a missing control gives the empty result) ----
// Puts line k of the LF-separated text into column k-1 of row `item`, for k
// = 1 to `columns` (0: the number of lines without trailing LFs).
void SetItemLines(int gadget, int item, const QString& text, int columns);
int CountSelectedItems(int gadget);  // lists, multi-column lists and trees
// "." per selected row, " " per other row; empty for a missing control or no rows.
QString GetSelectionMask(int gadget);

// When the past-searches list (control 49) exists: refills it with the values
// of group "Searches", in file order.
void LoadSearchHistory();

// ---- setup wizard ----
// When window 60 exists: fields 223-227 get setupWizardSchool's texts and
// switch 228 its sessions.
void FillSetupWizardSchoolPage();

}  // namespace qm
