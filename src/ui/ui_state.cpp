// Puts every global of this folder back to its start value.
#include "ui/ui_state.h"

#include "ui/grade_menus_state.h"
#include "ui/icon_cache_state.h"
#include "ui/images_list_state.h"
#include "ui/main_menu_state.h"
#include "ui/main_window_state.h"
#include "ui/preview_state.h"
#include "ui/toolbar_state.h"
#include "ui/window_frame_state.h"
#include "ui/window_headers_state.h"

namespace qm {

void ResetUiState() {
    toolbarState.reset();
    mainWindowLayout.reset();
    dialogFlags.reset();
    timerWorkState.reset();
    mainWindowDrawing.reset();
    windowOwners.reset();
    // Flags, hold counts and the saved main window title are dropped here, but no window is
    // enabled in the toolkit.
    windowDisableState.reset();
    timerDispatch.reset();
    buttonFaceState.reset();
    requesterState.reset();
    setupWizardSchool.reset();
    mainMenuTexts.reset();
    gradeMenuTable.reset();
    iconCache.reset();
    previewImages.reset();
    toolbarItems.reset();
    // The records forget their control numbers without freeing the controls. ResetWindowHeader
    // frees them but needs those numbers, so it can only work before this.
    windowHeaderTable.reset();
    imagesListState.reset();
}

}  // namespace qm
