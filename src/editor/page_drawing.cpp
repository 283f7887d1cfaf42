#include "editor/page_drawing.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <memory>
#include <utility>

#include "core/image_handle.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/caret_selection.h"
#include "editor/editor_marks.h"
#include "editor/editor_state.h"
#include "editor/pupil_list.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/user_settings.h"
#include "render/page_item_release.h"
#include "render/page_item_widgets.h"
#include "render/page_layout.h"
#include "render/page_measure.h"
#include "render/section_render.h"
#include "render/section_rendering_state.h"
#include "toolkit/canvas.h"
#include "toolkit/draw.h"
#include "toolkit/threads.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_state.h"

namespace qm {

namespace {

constexpr quint32 kPageWhite = 0xFFFFFF;
constexpr int kFirstWaitMs = 20;  // a short section finishes before the next one starts

bool CheapOnUiThread(qint32 type) {
    return type == kSubjectStartSection || type == kBlankLineSection || type == kSubjectEndSection;
}

bool CheapWhenThreaded(qint32 type) {
    return CheapOnUiThread(type) || type == kHeaderSection || type == kFooterSection;
}

PageItemList& Page() { return pageItemList; }

bool MarkedWhileBusy(const PageItem& item) {
    const auto& marked = pageDrawing.redrawWhenDone;
    return std::find(marked.begin(), marked.end(), &item) != marked.end();
}

// A busy item's `drawn` belongs to its thread until `busy` drops: the mark
// waits until then.
void MarkForRedraw(PageItem& item) {
    if (WidgetOf(item).busy.load() == 0)
        item.drawn = 0;
    else if (!MarkedWhileBusy(item))
        pageDrawing.redrawWhenDone.push_back(&item);
}

// Keeps the marks of items still on the page with a thread to collect.
void ForgetLeftItems() {
    auto& marked = pageDrawing.redrawWhenDone;
    marked.erase(std::remove_if(marked.begin(), marked.end(),
                                [](const PageItem* item) {
                                    return Page().IndexOf(item) < 0 ||
                                           (WidgetOf(*item).busy.load() == 0 && WidgetOf(*item).drawThread == 0);
                                }),
                 marked.end());
}

// ---- drawing on the canvas ----

void DrawOnCanvas(PageItem& item) {
    if (item.suppressed != 0) {
        RenderSection(item, {.outputOpen = true});  // counts as drawn, draws nothing
        return;
    }
    PageItemWidget& widget = WidgetOf(item);
    if (widget.drawingOpen.load() != 0 || !tk::StartDrawingCanvas(widget.gadget)) {
        if (item.height < 1) item.height = 1;  // as any drawing that finds no output
        return;
    }
    widget.drawingOpen.store(1);
    tk::ScaleDrawing(item.zoom, item.zoom);
    if (item.type != kPageGapSection) tk::FillOutput(kPageWhite);
    RenderSection(item, {.outputOpen = true, .caret = &kCaretSteps, .marks = &kEditorMarks});
    tk::StopDrawing();
    widget.drawingOpen.store(0);
}

// ---- the thread's image and the canvas ----

// The image the thread draws into, the size and format of the canvas's back
// store so that it shows exactly what drawing on the canvas would.
bool PrepareCanvasImage(PageItem& item) {
    const QImage* store = tk::CanvasBackStore(WidgetOf(item).gadget);
    if (store == nullptr || store->isNull()) return false;
    if (!item.image || item.image->size() != store->size() || item.image->format() != store->format())
        item.image = std::make_shared<QImage>(store->size(), store->format());
    if (item.image->isNull()) {
        item.image.reset();
        return false;
    }
    item.image->setDevicePixelRatio(store->devicePixelRatio());
    return true;
}

void DrawIntoCanvasImage(PageItem& item) {
    if (item.suppressed != 0) {
        RenderSection(item, {.outputOpen = true});  // counts as drawn, draws nothing
        return;
    }
    QImage* image = item.image.get();
    if (image == nullptr || !tk::StartDrawingImageObject(image)) return;
    tk::FillOutput(kPageWhite);
    tk::ScaleDrawing(item.zoom, item.zoom);
    if (sectionRendering.draw)
        sectionRendering.draw(item);
    else
        RenderSection(item, {.outputOpen = true, .caret = &kCaretSteps, .marks = &kEditorMarks});
    tk::StopDrawing();
}

// The thread's image on the item's canvas; a canvas resized meanwhile gets
// the item drawn again.
void ShowThreadImage(PageItem& item) {
    const ImageHandle image = std::move(item.image);
    if (!image || item.drawn != 1 || item.suppressed != 0 || WidgetOf(item).gadget == 0) return;
    const QImage* store = tk::CanvasBackStore(WidgetOf(item).gadget);
    if (store == nullptr || store->size() != image->size() || !tk::StartDrawingCanvas(WidgetOf(item).gadget)) {
        item.drawn = 0;
        return;
    }
    const double ratio = image->devicePixelRatio();
    tk::DrawImageObjectScaled(*image, 0, 0, image->width() / ratio, image->height() / ratio);
    tk::StopDrawing();
}

// Takes in an item whose thread has cleared `busy`.
void CollectThread(PageItem& item) {
    tk::JoinThread(WidgetOf(item).drawThread, -1);  // busy was its last action
    WidgetOf(item).drawThread = 0;
    auto& marked = pageDrawing.redrawWhenDone;
    const auto at = std::find(marked.begin(), marked.end(), &item);
    if (at != marked.end()) {
        marked.erase(at);
        item.drawn = 0;
    }
    if (reportPage.screenRendering == 1) {
        if (item.drawn == 1)
            ShowThreadImage(item);
        else
            item.image.reset();
    }
}

// Collects every finished thread; returns how many items are still busy.
int CollectFinishedThreads() {
    int busy = 0;
    for (PageItem& item : Page()) {
        if (WidgetOf(item).busy.load() != 0)
            ++busy;
        else if (WidgetOf(item).drawThread != 0)
            CollectThread(item);
    }
    return busy;
}

void RunDrawingThread(void* item) { DrawPageItemThread(static_cast<PageItem*>(item)); }

// ---- the two modes ----

void DrawOnUiThread(qint64 limit) {
    qint64 counted = 0;
    for (PageItem& item : Page()) {
        // A busy item is still being drawn by a thread of an earlier call.
        if (WidgetOf(item).gadget == 0 || WidgetOf(item).busy.load() != 0 || item.drawn == 1) continue;
        if (item.type == kPageGapSection) {
            item.drawn = 1;
            continue;
        }
        DrawPageItem(item);
        if (!CheapOnUiThread(item.type) && ++counted >= limit) break;
    }
}

// Starts one thread per waiting item; counts of what was started.
struct Started {
    int counted = 0;
    int cheap = 0;
};

Started StartDrawingThreads(qint64 limit) {
    Started started;
    const bool onScreen = reportPage.screenRendering == 1;
    for (PageItem& item : Page()) {
        if (WidgetOf(item).gadget == 0 || WidgetOf(item).busy.load() != 0 || item.drawn == 1) continue;
        if (item.type == kPageGapSection) {
            item.drawn = 1;
            continue;
        }
        if (onScreen && !PrepareCanvasImage(item)) continue;
        UpdateParagraphState(item);  // so that no thread writes `state`
        WidgetOf(item).busy.store(1);
        WidgetOf(item).drawThread = tk::StartThread(&RunDrawingThread, &item);
        if (WidgetOf(item).drawThread == 0) {
            WidgetOf(item).busy.store(0);
            break;
        }
        if (tk::JoinThread(WidgetOf(item).drawThread, kFirstWaitMs)) CollectThread(item);
        if (CheapWhenThreaded(item.type))
            ++started.cheap;
        else if (++started.counted >= limit)
            break;
    }
    return started;
}

void DrawOnThreads(qint64 limit) {
    const Started started = StartDrawingThreads(limit);
    if (started.counted == 0 && started.cheap == 0) return;
    tk::SleepMs(started.counted > 4 ? 10 : 5);
    const qint64 deadline = tk::MonotonicMs() + pageDrawing.threadTimeoutMs;
    for (;;) {
        const int busy = CollectFinishedThreads();
        if (busy == 0) return;
        tk::SleepMs(busy > 4 ? 10 : 5);
        if (tk::MonotonicMs() > deadline) {
            // The answer never stops a thread: its item stays busy until it ends.
            AskToStopThreadedDrawing(busy);
            CollectFinishedThreads();
            return;
        }
    }
}

}  // namespace

int PageItemsWaiting() {
    int waiting = 0;
    for (const PageItem& item : Page())
        if (WidgetOf(item).busy.load() != 0 || item.drawn != 1) ++waiting;
    return waiting;
}

void DrawPageItem(PageItem& item) {
    if (sectionRendering.draw)
        sectionRendering.draw(item);
    else if (reportPage.screenRendering == 1)
        DrawOnCanvas(item);
    else
        RenderSection(item);
}

int DrawPageItems() {
    tk::AssertUiThread("DrawPageItems");
    PageItemList& page = Page();
    page.PushPosition();
    CollectFinishedThreads();
    ForgetLeftItems();
    // The limit is tested after counting: 0 or less still draws one.
    const qint64 limit = userSettings.RenderThreads;
    if (userSettings.RenderThreaded != 0)
        DrawOnThreads(limit);
    else
        DrawOnUiThread(limit);
    page.PopPosition();
    // The items' states were just brought up to date with their texts.
    FollowOpenPupilState();
    return 0;
}

void DrawAfterTheText(AfterTheText what) { pageDrawing.afterTheText |= unsigned(what); }

bool DrawingAfterTheTextWaiting() { return pageDrawing.afterTheText != 0; }

void DrawWhatWaitsAfterTheText() {
    const unsigned waiting = std::exchange(pageDrawing.afterTheText, 0u);
    if (waiting & unsigned(AfterTheText::PupilList)) DrawStudentOverviewGrid();
    if (waiting & unsigned(AfterTheText::StatementList)) mainWindowDrawing->DrawStatements();
}

bool PageDrawingWaiting() {
    if (!pageDrawing.redrawWhenDone.empty()) return true;
    for (const PageItem& item : Page()) {
        const PageItemWidget& widget = WidgetOf(item);
        if (widget.busy.load() != 0 || widget.drawThread != 0) return true;
        if (widget.gadget != 0 && item.drawn != 1) return true;
    }
    return false;
}

void DrawPageItemThread(PageItem* item) {
    if (reportPage.screenRendering == 1)
        DrawIntoCanvasImage(*item);
    else
        DrawPageItem(*item);  // into its output image
    WidgetOf(*item).busy.store(0);
}

int DrawAllPageItems() {
    tk::AssertUiThread("DrawAllPageItems");
    MarkPageItemsForRedraw();
    int left = PageItemsWaiting();
    while (left > 0) {
        DrawPageItems();
        const int now = PageItemsWaiting();
        if (now >= left) {
            // An item without a canvas, or one that cannot be drawn on, would
            // keep this going for ever.
            ReportItemsLeftUndrawn(now);
            return now;
        }
        left = now;
    }
    return 0;
}

void MarkPageItemsForRedraw() {
    for (PageItem& item : Page()) MarkForRedraw(item);
}

void MarkReportTextItemsForRedraw() {
    for (PageItem& item : Page())
        if (item.type == kReportTextSection && item.readOnly == 0) MarkForRedraw(item);
}

}  // namespace qm
