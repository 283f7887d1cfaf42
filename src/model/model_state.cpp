// Puts every global of this folder back to its start value.
#include "model/model_state.h"

#include "model/auto_save_state.h"
#include "model/content_state.h"
#include "model/edit_queue_file_state.h"
#include "model/editor_choices_state.h"
#include "model/font_sizes_state.h"
#include "model/page_items_state.h"
#include "model/picture_state.h"
#include "model/pupil_pictures_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/statement_banks_state.h"
#include "model/support_recovery_state.h"
#include "model/undo_lists_state.h"
#include "model/user_settings.h"

namespace qm {

// Resets the state objects one by one, each through its own reset() except userSettings, so an
// object added to this folder needs a line here or its old contents outlive the reset.
void ResetModelState() {
    reportContent.reset();
    schoolRecords.reset();
    listStamps.reset();
    teacherGroups.reset();
    tablePictures.reset();
    dataWarnings.reset();
    reportPage.reset();
    fontSizeTable.reset();
    autoSaveState.reset();
    pupilPictures.reset();
    editQueue.reset();
    workingValues.reset();
    mergeFields.reset();
    firstValues.reset();
    vocabularyState.reset();
    schoolDetails.reset();
    translationState.reset();
    startupState.reset();
    programIdentity.reset();
    dataFolders.reset();
    loginDetails.reset();
    signedIn.reset();
    connectionSettings.reset();
    connectionSettingsState.reset();
    startupResources.reset();
    editorChoices.reset();
    batchscribeEntry.reset();
    // Assigned a newly built value, so its start values are the ones UserSettings is constructed
    // with.
    userSettings = UserSettings();
    // Frees the page items themselves. A canvas or drawing thread holds them by pointer, so none
    // may still be using one when this runs.
    pageItemList.reset();
    bankLists.reset();
    undoLists.reset();
    supportRecovery.reset();
    settingsBatch.reset();
}

}  // namespace qm
