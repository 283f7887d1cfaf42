/*
 * Brings an item's stored height in line with a fresh measurement and shifts the items after it in
 * the list by the same amount. Heights and pageY are kept unzoomed while canvases are placed in
 * pixels, so one difference is carried in both forms. The list's cursor is moved to the item for
 * the work and put back before the last drawing.
 */
#include "editor/page_item_heights.h"

#include <algorithm>

#include "editor/page_drawing.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/user_settings.h"
#include "render/page_item_widgets.h"
#include "render/page_measure.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"

namespace qm {

namespace {

// Moves the canvases after `index` by `deltaPixels` and their items by `delta`.
void MoveLaterItems(const PageItemList& list, qsizetype index, int delta, int deltaPixels) {
    for (qsizetype i = index + 1; i < list.Count(); ++i) {
        PageItem& later = *list.At(i);
        // An item without a canvas is passed over whole, so its pageY stays as it was too.
        if (WidgetOf(later).gadget == 0) continue;
        later.canvasY += deltaPixels;
        tk::MoveControl(WidgetOf(later).gadget, tk::kLeaveUnchanged, tk::ControlY(WidgetOf(later).gadget) + deltaPixels,
                        tk::kLeaveUnchanged, tk::kLeaveUnchanged);
        later.pageY += delta;
        if (userSettings.RenderVRuler != 0) later.drawn = 0;
    }
}

}  // namespace

void FitPageItemHeight(PageItem* item) {
    if (item == nullptr) return;
    PageItemList& list = pageItemList;
    list.PushPosition();
    list.MakeCurrent(item);
    const int measured = MeasureWithLimits(*item);
    if (measured != item->height) {
        const int delta = measured - item->height;
        // The difference is rounded by itself, halves to the even number: 5 at zoom 0.5 is 2.5 and
        // moves the canvases by 2.
        const int deltaPixels = RoundHalfEven(double(delta) * item->zoom);
        item->height = measured;
        if (WidgetOf(*item).gadget != 0) {
            const int before = tk::ControlHeight(WidgetOf(*item).gadget);
            const int pixels = RoundHalfEven(std::max(0.0, double(measured) * item->zoom));
            tk::MoveControl(WidgetOf(*item).gadget, tk::kLeaveUnchanged, tk::kLeaveUnchanged, tk::kLeaveUnchanged,
                            pixels);
            WidgetOf(*item).canvasHeight = pixels;
            // Drawn before the later canvases are moved; the drawing at the end comes whether or
            // not the height changed.
            if (pixels > before) DrawPageItem(*item);
        }
        MoveLaterItems(list, list.IndexOf(item), delta, deltaPixels);
        tk::SetInnerSizeIfChanged(kPageScrollArea, tk::kLeaveUnchanged,
                                  tk::ScrollInnerHeight(kPageScrollArea) + deltaPixels);
    }
    list.PopPosition();
    DrawPageItem(*item);
}

void FitPageItemsOfType(qint32 type) {
    PageItemList& list = pageItemList;
    // The loop keeps its own index, so the cursor moves made inside FitPageItemHeight cannot
    // disturb it.
    for (qsizetype i = 0; i < list.Count(); ++i) {
        PageItem* item = list.At(i);
        if (item->type == type) FitPageItemHeight(item);
    }
}

}  // namespace qm
