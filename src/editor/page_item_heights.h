#pragma once

// Refitting items whose text or text size changed, moving what lies below
// them instead of arranging the whole page again. User-interface thread only.

#include <QtGlobal>

namespace qm {

struct PageItem;

inline constexpr int kPageScrollArea = 34;  // the scroll area holding the page canvases

// Measures the item with its limits; when its height changed, resizes its
// canvas (drawing it at once when it grew), moves every later canvas and its
// pageY by the difference, and changes the scroll area's inner height to
// match. Then draws the item. Nothing for a null item. Keeps the list cursor.
void FitPageItemHeight(PageItem* item);

// FitPageItemHeight on every item of the type, in list order.
void FitPageItemsOfType(qint32 type);

}  // namespace qm
