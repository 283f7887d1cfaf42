/*
 * Gathers the editor's global state into one context, so that code working on a page need not name
 * the globals.
 */
#include "render/page_context.h"

#include "model/page_items_state.h"
#include "model/pupil_pictures_state.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "text/text_state.h"

namespace qm {

PageContext EditorPage() {
    // Items, page size and orientation are bound by reference, so writes reach the globals; the
    // last four fields are copies and miss later changes.
    return {.items = pageItemList,
            .pupil = openPupil,
            .pictures = pupilPictures,
            .pageWidth = startupState.pageWidth,
            .pageHeight = startupState.pageHeight,
            .orientation = reportPage.lastPageOrientation,
            .pupilId = reportPage.currentStudentId,
            .renderWidth = workingValues.renderWidth,
            .screenRendering = reportPage.screenRendering,
            .batchscribeMode = reportPage.batchscribeMode};
}

}  // namespace qm
