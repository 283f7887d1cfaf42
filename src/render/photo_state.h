#pragma once

// The one photo read from the school's local portraits folder.

#include <QString>

namespace qm {

// Numbered image that holds the photo; every caller shares it.
inline constexpr int kPhotoImage = 279;

struct PhotoState {
    // The name (trimmed, lower case) whose file is in the photo image; empty
    // when it holds no photo loaded by name. Set only after a good decode.
    QString cachedPhotoName;
    void reset() { *this = PhotoState(); }
};
inline PhotoState photoState;

}  // namespace qm
