#pragma once

// The commands a teacher turns to when things go wrong: the page popup's
// restores, the "Backup and Recovery" commands on the local data, "Exit
// without saving?" and the toolbar's Update.

namespace tk {
struct Event;
}

namespace qm {

// Menus 1, 139, 152-175 and 611-613.
void HandleRecoveryCommand(const tk::Event& event);

// 612: the cached documents deleted, their folders made again and the
// report set's documents downloaded anew.
void ClearCacheData();
// 613: the unsent edits offered to the service, then the account's cache
// folder deleted and made again and every list downloaded anew.
void ClearAndRefreshLocalData();
// 1: ends the program without sending or writing anything, the queue file
// put back as it was before its last write.
void ExitWithoutSaving();

}  // namespace qm
