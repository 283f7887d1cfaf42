#pragma once

// The Local restore window (48): the paragraph backups kept by saving, as a
// tree of report sets, pupils, subjects and versions, and the restore of one
// of them into the open pupil's page.

#include "ui/window_numbers.h"

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kBackupTree = 745;
inline constexpr int kRestoreButton = 746;
inline constexpr int kLocalRestoreHelpButton = 747;

// Opens or refreshes window 48 over `owner` (0 = the last owner). Returns 0.
int OpenLocalRestoreWindow(int owner);

// Refills tree 745 and localRestorePaths from the backup folder; nothing
// while the tree does not exist. Cost: one directory walk per pupil folder.
void FillLocalBackupTree();

// Puts the backup of the tree's selected row into the open page, after the
// checks and the question; refusals are warnings that change nothing.
void RestoreLocalBackup();

// The control events of 745 (double click), 746 and 747; false for others.
bool HandleLocalRestoreControl(const tk::Event& event);

}  // namespace qm
