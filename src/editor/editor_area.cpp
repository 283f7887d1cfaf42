#include "editor/editor_area.h"

#include <QString>

#include <algorithm>
#include <array>
#include <vector>

#include "editor/editor_state.h"
#include "editor/text_insertion.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "render/page_item_widgets.h"
#include "render/page_layout.h"
#include "render/page_measure.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/threads.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/toolbars.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kBarHeight = 33;             // group bar and Batchscribe bar
constexpr int kPageMargin = 25;            // px around the column of canvases
constexpr int kFitWidthAllowance = 75;     // px of the area not given to the page at fit width

// Fitted to a narrow area the page's text became too small to read: below
// the zoom that fits an A4 page to the page side's least width the page
// keeps that zoom and scrolls sideways instead. It also keeps a narrower
// area than the allowance from giving a negative zoom.
constexpr int kA4Width = 2100;
constexpr double kLeastFitZoom = double(kLeastPageSideWidth - kFitWidthAllowance) / kA4Width;

// "RenderScale" 1 to 8; any other value fits the page to the area's width.
double ZoomFor(qint64 renderScale, int areaWidth, int pageWidth) {
    constexpr std::array<double, 8> kScaleZooms = {2.0, 1.75, 1.5, 1.25, 1.0, 0.75, 0.5, 0.25};
    if (renderScale >= 1 && renderScale <= qint64(kScaleZooms.size())) return kScaleZooms[size_t(renderScale - 1)];
    if (pageWidth <= 0) return 1.0;
    const double fit = double(areaWidth - kFitWidthAllowance) / pageWidth;
    if (fit == 0) return 1.0;
    return std::max(fit, kLeastFitZoom);
}

// The scroll area's top and height within the editor container, after the
// Batchscribe bars are laid out or collapsed.
struct PageAreaBand {
    int top = 0;
    int height = 0;
};

PageAreaBand LayOutBars(int width, int height, qint32 batchscribe) {
    const int toolbarHeight = workingValues.editorToolbarHeight;
    if (batchscribe == 0) {
        tk::MoveControl(kGroupBar, 0, 0, 0, 0);
        tk::MoveControl(kBatchscribeBar, 0, 0, 0, 0);
        return {toolbarHeight, height - toolbarHeight};
    }
    const int groups = int(teacherGroups.groupNames.count(u'|'));
    tk::MoveControl(kGroupBar, 0, toolbarHeight, width, kBarHeight);
    for (int i = 0; i < kGroupButtons; ++i) tk::ShowControl(kFirstGroupButton + i, i < groups);
    tk::MoveControl(kBatchscribeBar, 0, height - kBarHeight, width, kBarHeight);
    const int keep = tk::kLeaveUnchanged;
    tk::MoveControl(kExitBatchscribeButton, width - 188, keep, keep, keep);
    tk::MoveControl(kAddGroupTextButton, width - 282, keep, keep, keep);
    tk::MoveControl(kAddUsingAiButton, width - 470, keep, keep, keep);
    const int top = tk::ControlHeight(kGroupBar) + toolbarHeight;
    return {top, height - tk::ControlHeight(kBatchscribeBar) - top};
}

// Canvases of items that left the page, kept to be given to the next page's
// items: making and showing a column of new canvases cost a pupil's reopening
// more than drawing it. A spare carries kSpareMark as its data, so a number
// reused by another control after its window went is never taken.
constexpr qint64 kSpareMark = -1;
constexpr int kSpareY = -1000000;  // out of the scroll surface: parked canvases stay shown
std::vector<int> spareCanvases;

int TakeSpareCanvas() {
    while (!spareCanvases.empty()) {
        const int gadget = spareCanvases.back();
        spareCanvases.pop_back();
        if (IsSparePageCanvas(gadget)) {
            tk::ParkCanvas(gadget, false);
            return gadget;
        }
    }
    return 0;
}

int CanvasAt(const tk::Place& place) {
    const int spare = TakeSpareCanvas();
    if (spare == 0) {
        const int made = tk::AddDynamicCanvas(place, tk::kTakesKeys | tk::kShowsCaret);
        // Its store starts filled and every item is drawn on white.
        tk::MarkCanvasOpaque(made);
        return made;
    }
    tk::MoveControl(spare, place.x, place.y, place.w, place.h);
    return spare;
}

// The walk down the page items: the place on the report pages and on the
// scroll surface (px, real).
struct PageWalk {
    double zoom = 1.0;
    double canvasWidth = 0;
    ReportPageWalk page;
    double surfaceY = kPageMargin;
};

// Makes, moves or resizes the item's canvas at the walk's place.
void PlaceCanvas(PageItem& item, const PageWalk& walk, double pixelHeight) {
    const int top = RoundHalfEven(walk.surfaceY);
    const int width = RoundHalfEven(walk.canvasWidth);
    const int height = RoundHalfEven(pixelHeight);
    if (WidgetOf(item).gadget != 0) {
        // Recorded sizes are whole: a fractional size always counts as a change.
        if (WidgetOf(item).canvasWidth == walk.canvasWidth && WidgetOf(item).canvasHeight == pixelHeight) {
            tk::MoveControl(WidgetOf(item).gadget, kPageMargin, top, tk::kLeaveUnchanged, tk::kLeaveUnchanged);
        } else {
            WidgetOf(item).canvasWidth = width;
            WidgetOf(item).canvasHeight = height;
            tk::MoveControl(WidgetOf(item).gadget, kPageMargin, top, width, height);
            item.drawn = 0;
        }
    } else {
        const tk::Place place{kMainWindow, kPageMargin, top, std::max(width, 0), std::max(height, 0), kReportPageArea};
        WidgetOf(item).gadget = CanvasAt(place);
        if (WidgetOf(item).gadget != 0) {
            WidgetOf(item).releaseCanvas = &ReleasePageCanvas;
            // A no-op on a shown canvas: a spare may come hidden.
            tk::ShowControl(WidgetOf(item).gadget, item.type != kPageGapSection);
            tk::SetControlData(WidgetOf(item).gadget, qint64(reinterpret_cast<quintptr>(&item)));
            WidgetOf(item).canvasWidth = width;
            WidgetOf(item).canvasHeight = height;
            item.drawn = 0;
        }
    }
    // Only a text takes the keys: a click on the furniture between texts
    // leaves them, and the caret, where they were.
    if (WidgetOf(item).gadget != 0)
        tk::SetCanvasKeys(WidgetOf(item).gadget, CaretEditable(item) ? tk::kTakesKeys | tk::kShowsCaret : 0);
    // Also without a canvas: the items below keep their places in the column.
    item.canvasY = top;
}

// Returns the canvas column's bottom (px, real).
double WalkPageItems(PageWalk& walk) {
    for (PageItem& item : pageItemList) {
        item.zoom = walk.zoom;
        const qint32 heightBefore = item.height;
        PlaceOnReportPage(item, walk.page);
        const double pixelHeight = item.height * walk.zoom;
        PlaceCanvas(item, walk, pixelHeight);
        if (!item.text.isEmpty()) item.drawn = 0;
        item.scrollY = RoundHalfEven((item.canvasY - kPageMargin) / walk.zoom);
        walk.surfaceY = item.canvasY + pixelHeight;
        if (item.height != heightBefore) item.drawn = 0;
    }
    return walk.surfaceY;
}

}  // namespace

void ReleasePageCanvas(qint32 gadget, CanvasRelease how) {
    if (how == CanvasRelease::Hide) {
        tk::ShowControl(gadget, false);
        return;
    }
    // A focused canvas would keep the keys.
    const bool keep = tk::ControlKindOf(gadget) == tk::kCanvas &&
                      tk::FocusedControl(tk::ControlWindow(gadget)) != gadget;
    if (!keep) {
        tk::FreeControl(gadget);
        return;
    }
    tk::SetControlData(gadget, kSpareMark);
    tk::ParkCanvas(gadget, true);
    tk::MoveControl(gadget, tk::kLeaveUnchanged, kSpareY, tk::kLeaveUnchanged, tk::kLeaveUnchanged);
    spareCanvases.push_back(gadget);
}

int ArrangeEditorArea(int force) {
    tk::AssertUiThread("ArrangeEditorArea");
    if (!tk::ControlExists(kEditorSide)) return 0;
    const int width = tk::ControlWidth(kEditorSide);
    const int height = tk::ControlHeight(kEditorSide);
    tk::MoveControl(kEditorToolbarCanvas, tk::kLeaveUnchanged, tk::kLeaveUnchanged, width,
                    workingValues.editorToolbarHeight);
    DrawEditorToolbar(-1, 0);

    const PageAreaBand band = LayOutBars(width, height, reportPage.batchscribeMode);
    tk::MoveControl(kReportPageArea, tk::kLeaveUnchanged, band.top, width, band.height);
    const int areaWidth = tk::ControlWidth(kReportPageArea);
    const int areaHeight = tk::ControlHeight(kReportPageArea);
    if (force == 0 && areaWidth == editorArea.arrangedAreaWidth && areaHeight == editorArea.arrangedAreaHeight)
        return -1;
    editorArea.arrangedAreaWidth = areaWidth;
    editorArea.arrangedAreaHeight = areaHeight;

    PageWalk walk;
    walk.zoom = ZoomFor(userSettings.RenderScale, areaWidth, startupState.pageWidth);
    walk.canvasWidth = startupState.pageWidth * walk.zoom;
    walk.page.batchscribe = reportPage.batchscribeMode;
    walk.page.pageHeight = startupState.pageHeight;
    const double bottom = WalkPageItems(walk);
    if (bottom != editorArea.arrangedPageHeight) {
        tk::SetInnerSizeIfChanged(kReportPageArea, RoundHalfEven(walk.canvasWidth + 2 * kPageMargin),
                                  RoundHalfEven(bottom + kPageMargin));
        editorArea.arrangedPageHeight = RoundHalfEven(bottom);
    }
    return walk.page.pages - 1;
}

bool IsSparePageCanvas(int control) {
    return tk::ControlKindOf(control) == tk::kCanvas && tk::ControlData(control) == kSpareMark;
}

PageItem* PageItemOfCanvas(int control) {
    if (control == 0) return nullptr;
    const auto* carried = reinterpret_cast<const PageItem*>(quintptr(tk::ControlData(control)));
    // The value is only trusted when it names an item of the page that owns this canvas.
    for (PageItem& item : pageItemList)
        if (&item == carried && WidgetOf(item).gadget == control) return &item;
    return nullptr;
}

}  // namespace qm
