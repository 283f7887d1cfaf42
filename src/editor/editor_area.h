#pragma once

// The editor area of the main window: the editor toolbar, the Batchscribe
// bars and the page scroll area with one canvas per page item.

#include <QtGlobal>

namespace qm {

enum class CanvasRelease;
struct PageItem;

// Lays out the bars and the scroll area; with force 1, or when the scroll
// area changed size, gives every page item its heights, page, place and
// canvas. Returns the last page's number (-1 for the Batchscribe page or
// when the items were not walked), 0 without the editor container.
// User-interface thread only; measures the text-bearing items, draws nothing.
int ArrangeEditorArea(int force);

// Lets go of a page item's canvas when its item leaves the page: the
// release that each canvas made here is given (render/page_item_widgets.h).
void ReleasePageCanvas(qint32 gadget, CanvasRelease how);

// A canvas let go of by its item and kept for the next page's items; a
// freed one, or any other control, is none.
bool IsSparePageCanvas(int control);

// The page item whose canvas is `control`, or nullptr when the control is no
// canvas of an item of the page. Cost: linear in the page's items.
PageItem* PageItemOfCanvas(int control);

}  // namespace qm
