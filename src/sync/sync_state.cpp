// Puts every global of this folder back to its start value.
#include "sync/sync_state.h"

#include "sync/image_download_state.h"
#include "sync/paragraph_backups_state.h"
#include "sync/paragraph_saving_state.h"
#include "sync/referrals.h"

namespace qm {

void ResetSyncState() {
    saveOutcomeViews.reset();
    teacherLists.reset();
    detailsOnService.reset();
    downloadViews.reset();
    imageDownloadState.reset();
    statusRefresh.reset();
    paragraphBackupState.reset();
    imageDownloadFailures.reset();
    referralState.reset();
    programUpdate.reset();
}

}  // namespace qm
