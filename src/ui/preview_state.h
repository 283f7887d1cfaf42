#pragma once

// The pages the preview window shows (preview_layout.cpp). User-interface
// thread only.

#include <QList>

#include "core/image_handle.h"

namespace qm {

struct PreviewImages {
    QList<ImageHandle> previewPageImages;
    void reset() { *this = PreviewImages(); }
};
inline PreviewImages previewImages;

}  // namespace qm
