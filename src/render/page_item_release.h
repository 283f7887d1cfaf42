#pragma once

// Letting go of page items: their canvases and images, and the items a
// drawing thread still holds, which leave the list at once but are freed
// only after their thread has ended. User-interface thread only.

#include <memory>

namespace qm {

class PageItemList;
struct PageItem;

inline constexpr int kDrawingWaitMs = 5000;

// Asks, after drawing threads overran their time, whether to turn threaded
// drawing off for the rest of the run ("Drawing timeout for N thread(s):").
void AskToStopThreadedDrawing(int busyThreads);

// Frees the item's canvas and image. Never for an item that is busy.
void ReleasePageItemResources(PageItem& item);

// An item that has left pageItemList: freed now, or, while its drawing
// thread runs, its canvas hidden and the item kept for later
// (page_item_release_state.h).
void DiscardPageItem(std::unique_ptr<PageItem> item);

// Frees the kept items whose drawing thread has ended.
void ReleaseFinishedPageItems();

// Empties pageItemList. Waits up to `waitMs` for the items' drawing threads
// (sleeping 5 ms, 10 ms with more than 4 busy); when some are still busy then,
// asks whether to turn threaded drawing off ("Drawing timeout for N
// thread(s):") and lets those items go later.
void ClearPageItems(int waitMs = kDrawingWaitMs);
// The same for `list`.
void ClearPageItems(PageItemList& list, int waitMs = kDrawingWaitMs);

}  // namespace qm
