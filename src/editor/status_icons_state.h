#pragma once

// The icons of the paragraph states, drawn in the status grids and the pupil
// overview, each made when first drawn (editor/state_icons.h). User-interface
// thread only.

#include <vector>

#include "core/image_handle.h"

namespace qm {

inline constexpr int kStateIconSlots = 5;  // paragraph states 0..4

struct StateIconSet {
    std::vector<ImageHandle> stateIcons = std::vector<ImageHandle>(kStateIconSlots);
    void reset() { *this = StateIconSet(); }
};
inline StateIconSet stateIconSet;

}  // namespace qm
