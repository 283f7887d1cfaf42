#pragma once

// The icons of the paragraph states as the lists and grids draw them.

#include "core/image_handle.h"

namespace qm {

// The icon of paragraph state `state` (0-4): the one set in stateIconSet, or
// else made from its image (startupResources.stateIcons) the first time it
// is asked for. Null when the state has none.
const ImageHandle& StateIcon(int state);

}  // namespace qm
