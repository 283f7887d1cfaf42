#pragma once

// The list of the Images window (control 489): one row per school image.

namespace qm {

inline constexpr int kImagesList = 489;
inline constexpr int kRepeatImagesFilter = -2;
inline constexpr int kAllImageKinds = -1;

// Fills the list from imageTable up to its first empty slot. `filter`: -1
// every image, 0 to 3 that kind and the images without a kind, -2 the filter
// of the previous call. Rows: name, kind, picture width and height (0 when
// not loaded), resizes, offsets, owner's login and the two relative dates;
// each row's data is the image id. The image that was selected stays
// selected; nothing is selected when it is gone. No list, no change except
// the remembered filter. Always 0.
int FillImagesList(int filter);

}  // namespace qm
