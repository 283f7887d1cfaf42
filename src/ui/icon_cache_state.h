#pragma once

// The small icons by image number and the mask the window headers tint their
// icons with. User-interface thread only.

#include <QtGlobal>

#include <vector>

#include "core/image_handle.h"

namespace qm {

inline constexpr int kSmallIconSlots = 281;  // image numbers 0..280
inline constexpr int kIconMaskSize = 257;    // 257 by 257 bytes

struct IconCache {
    std::vector<ImageHandle> smallIconCache = std::vector<ImageHandle>(kSmallIconSlots);
    std::vector<quint8> iconMask;  // kIconMaskSize squared once a badge is first composed
    void reset() { *this = IconCache(); }
};
inline IconCache iconCache;

}  // namespace qm
