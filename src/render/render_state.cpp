// Puts every global of this folder back to its start value.
#include "render/render_state.h"

#include "render/editor_overlay_state.h"
#include "render/page_item_release_state.h"
#include "render/page_item_widgets.h"
#include "render/photo_state.h"
#include "render/section_rendering_state.h"
#include "render/word_positions_state.h"

namespace qm {

void ResetRenderState() {
    caretScroll.reset();
    highlightWords.reset();
    sectionRendering.reset();
    gridHit.reset();
    photoState.reset();
    pageItemRelease.reset();
    pageItemWidgets.reset();
    wordPositions.reset();
}

}  // namespace qm
