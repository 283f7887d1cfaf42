#pragma once

// The Batchscribe group buttons 21 to 30 and the commands of the group bar.
// teacherGroups.groupNames holds the groups, each "name,id,id..." followed
// by "|". User-interface thread only.

namespace qm {

// Shows one button per non-empty group among the first ten fields, hides the
// rest, and writes the groups back without empty entries. `selectIndex` is a
// group's index among the non-empty ones (-1 none): with `select` 1 its
// button is set down, with 0 left as it is; every other button is set up.
// Missing buttons are skipped. Returns 0.
int RefreshGroupButtons(int selectIndex, int select);

// Index of the first group button that is down (0 for 21), -1 when none is.
int FindSelectedGroupOption();

// "Add": a new group of the selected rows and the open pupil, named by the
// teacher ("|" and "," removed), its button set down; refused beyond ten
// groups. Returns 0.
int AddPupilGroup();

// "Delete": the group whose button is down, or every group when none is,
// each after the teacher confirms. Returns 0.
int DeletePupilGroup();

// "Select All": every button up and every listed pupil selected. Returns 0.
int SelectAllPupils();

}  // namespace qm
