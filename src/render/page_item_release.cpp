/*
 * Frees page items without pulling them from under a thread that is still drawing. Each item's
 * busy count decides: at 0 its canvas and image go at once, otherwise the item is parked in
 * pageItemRelease. Parked items are freed by a later ReleaseFinishedPageItems, which every
 * ClearPageItems runs first.
 */
#include "render/page_item_release.h"

#include <QString>

#include <algorithm>
#include <utility>

#include "core/messages.h"
#include "core/sinks.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/user_settings.h"
#include "render/page_item_release_state.h"
#include "render/page_item_widgets.h"
#include "toolkit/threads.h"

namespace qm {

void ReleasePageItemResources(PageItem& item) {
    const PageItemWidget& widget = WidgetOf(item);
    Q_ASSERT(widget.busy.load() == 0);
    // The canvas goes before ForgetWidget, while the widget still holds the gadget number and the
    // callback needed to free it.
    if (widget.gadget != 0 && widget.releaseCanvas) widget.releaseCanvas(widget.gadget, CanvasRelease::Free);
    ForgetWidget(item);
    item.image.reset();
}

void DiscardPageItem(std::unique_ptr<PageItem> item) {
    if (!item) return;
    if (WidgetOf(*item).busy.load() == 0) {
        ReleasePageItemResources(*item);
        return;
    }
    // Its thread still draws into the item: the canvas stays, hidden.
    const PageItemWidget& widget = WidgetOf(*item);
    if (widget.gadget != 0 && widget.releaseCanvas) widget.releaseCanvas(widget.gadget, CanvasRelease::Hide);
    // Ownership moves to the list, which keeps the item's memory alive for the thread.
    pageItemRelease.releaseLater.push_back(std::move(item));
}

void ReleaseFinishedPageItems() {
    auto& kept = pageItemRelease.releaseLater;
    // Busy items move to the front, so `finished` marks the start of those that can be freed and
    // erased in one go.
    const auto finished = std::stable_partition(kept.begin(), kept.end(),
                                                [](const auto& item) { return WidgetOf(*item).busy.load() != 0; });
    for (auto it = finished; it != kept.end(); ++it) ReleasePageItemResources(**it);
    kept.erase(finished, kept.end());
}

void AskToStopThreadedDrawing(int busyThreads) {
    // Reads "1 thread:" for one and "3 threads:" for three.
    const QString headline = QStringLiteral("Drawing timeout for ") + QString::number(busyThreads) +
                             QStringLiteral(" thread") + (busyThreads == 1 ? QString() : QStringLiteral("s")) + u':';
    if (AskYesNo(headline + QChar(kHeadlineSeparator) + QStringLiteral("Do you want to disable threaded drawing?")) ==
        kAnswerYes)
        userSettings.RenderThreaded = 0;
}

void ClearPageItems(int waitMs) { ClearPageItems(pageItemList, waitMs); }

void ClearPageItems(PageItemList& list, int waitMs) {
    tk::AssertUiThread("ClearPageItems");
    ReleaseFinishedPageItems();
    const qint64 deadline = tk::MonotonicMs() + waitMs;
    // Runs at least once, so even a wait of 0 frees the idle items. They are visited again on each
    // pass while another is busy, so releasing has to bear being repeated.
    for (;;) {
        int busy = 0;
        for (PageItem& item : list) {
            if (WidgetOf(item).busy.load() != 0)
                ++busy;
            else
                ReleasePageItemResources(item);
        }
        if (busy == 0) break;
        if (tk::MonotonicMs() >= deadline) {
            // Either answer ends the wait; it only changes the setting.
            AskToStopThreadedDrawing(busy);
            break;
        }
        tk::SleepMs(busy <= 4 ? 5 : 10);
    }
    // The busy count is read afresh for each item, so a thread that ended during the question has
    // its item freed now and not parked.
    for (auto& item : list.TakeAll()) DiscardPageItem(std::move(item));
}

}  // namespace qm
