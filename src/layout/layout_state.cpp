// Puts every global of this folder back to its start value.
#include "layout/layout_state.h"

namespace qm {

void ResetLayoutState() {
    layoutEdit.reset();
    layoutFiles.reset();
    surfaceEditor = SurfaceEditing();
    sectionEditorSizes.reset();
}

}  // namespace qm
