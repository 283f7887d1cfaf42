/*
 * Puts the program's shared containers back to their empty start and sets the first inactivity
 * deadline. It belongs before anything is loaded, because a later call would drop the open page's
 * items along with the banks, undo lists and caches.
 */
#include "app/global_containers.h"

#include "app/inactivity_state.h"
#include "editor/context_menu_state.h"
#include "editor/editor_panes_state.h"
#include "editor/local_backup_state.h"
#include "editor/statement_list_state.h"
#include "editor/status_icons_state.h"
#include "model/font_sizes_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/settings_state.h"
#include "model/statement_banks_state.h"
#include "model/support_recovery_state.h"
#include "model/undo_lists_state.h"
#include "net/known_accounts_state.h"
#include "net/package_catalogue_state.h"
#include "net/update_check_state.h"
#include "render/word_positions_state.h"
#include "sync/image_download_state.h"
#include "ui/grade_menus_state.h"
#include "ui/icon_cache_state.h"
#include "ui/preview_state.h"
#include "ui/toolbar_state.h"
#include "ui/window_headers_state.h"

namespace qm {

void CreateGlobalContainers(qint64 nowMs) {
    iconCache.reset();
    fontSizeTable.reset();
    windowHeaderTable.reset();
    toolbarItems.reset();
    gradeMenuTable.reset();
    previewImages.reset();
    pageItemList.reset();
    bankLists.reset();
    undoLists.reset();
    wordPositions.reset();
    editorPanes.reset();
    localBackups.reset();
    statementListTables.reset();
    stateIconSet.reset();
    supportRecovery.reset();
    knownAccounts.reset();
    packageCatalogue.reset();
    versionLists.reset();
    versionCompareMemo.reset();
    imageDownloadFailures.reset();
    // CheckInactivityLimit compares this absolute time with ElapsedMilliseconds(), so nowMs has to
    // come from that same clock.
    inactivityState.inactivityDeadline = nowMs + kInactivityLimitMs;
    // Among these is the connection index last shown, which UpdateConnectionIndicator compares
    // before it writes to the status bar.
    firstValues.reset();
    dataWarnings.reset();
}

}  // namespace qm
