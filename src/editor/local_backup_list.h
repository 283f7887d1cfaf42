#pragma once

#include "editor/local_backup_state.h"

// The local backups of one subject text of the open pupil, as the "Local
// restore" submenu offers them.

namespace qm {

// Fills localBackups.localBackupList with the backups of subject
// contextMenuState.backupSubjectId of the open pupil in the report set shown:
// the files "<subject>.<extension>" of "<backupFolder><set>/<pupil>/", sorted
// by extension as text, so "000" (the newest) comes first. A missing folder
// gives an empty list. Cost: one read of that folder.
void ListLocalBackups();

}  // namespace qm
