#pragma once

// What the Images window's list shows.

namespace qm {

struct ImagesListState {
    // The kind last listed, -1 for all kinds; the starting value matches no
    // kind, so the first fill lists only the images without a kind.
    int imagesListFilter = -3;
    void reset() { *this = ImagesListState(); }
};
inline ImagesListState imagesListState;

}  // namespace qm
