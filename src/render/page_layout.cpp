/*
 * Turns a list of page items into placed, drawn report pages. For an output, items first get start
 * heights, pagination then breaks the list into pages, a walk over the result fixes each item's
 * page, position and height, and the drawing step fills the images. The order matters, since
 * pagination adds items that the walk must place, and drawing comes after the final heights. The
 * walk carries its position from item to item in ReportPageWalk, so items must be placed in list
 * order. Overloads without a page work on the editor's.
 */
#include "render/page_layout.h"

#include <QString>

#include <algorithm>
#include <vector>

#include "core/messages.h"
#include "core/sinks.h"
#include "model/page_items.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "render/page_context.h"
#include "render/page_measure.h"
#include "render/pagination.h"
#include "render/section_render.h"
#include "render/section_rendering_state.h"
#include "toolkit/threads.h"

namespace qm {

namespace {

constexpr int kBatchscribeEdgeHeight = 30;  // Headers and Footers of the Batchscribe page
constexpr int kDefaultItemHeight = 50;
constexpr int kDefaultMaxHeight = 200;

bool FlowsOnPage(qint32 type) {
    return type == kReportTextSection || type == kPreTextSection || type == kPostTextSection ||
           type == kContinuationSection;
}

// Types whose height comes from their content; the others keep the height they were given or the
// default.
bool MeasuredWhenPlaced(qint32 type) {
    return FlowsOnPage(type) || type == kTitleSection || type == kSubHeadingSection || type == kGridSection;
}

// The first page's template, then the odd and even pages' ones.
const QString& EdgeTemplateForPage(int page, const QString& first, const QString& odd, const QString& even) {
    // Pages count from 0, so page 0 takes the first template, page 1 the odd one and page 2 the
    // even one.
    if (page == 0) return first;
    return page % 2 == 1 ? odd : even;
}

// Zero means not set, so heights already given are kept, and a second call in PlaceOnReportPage
// leaves those from ComposePupilForOutput alone. A suppressed item stays at 0 and takes no room.
void GiveStartHeights(PageItem& item) {
    if (item.height == 0)
        item.height = item.suppressed ? 0 : item.type == kBlankLineSection ? kDefaultBlankLineHeight : kDefaultItemHeight;
    // A heading that wraps takes the room of all its lines: held to a default
    // height, the text below would be drawn over its last lines.
    const bool heading = item.type == kTitleSection || item.type == kSubHeadingSection;
    // Flowing texts and headings keep a maxHeight of 0, which MeasureWithLimits reads as no limit.
    if (item.maxHeight == 0 && !FlowsOnPage(item.type) && !heading)
        item.maxHeight = item.type == kBlankLineSection ? kDefaultBlankLineHeight : kDefaultMaxHeight;
}

// The items one output draws, each into its own image, so the threads share
// nothing they write; the page they are drawn for is only read.
struct DrawQueue {
    const PageContext& page;
    // Pointers into page.items, so the list must not gain or lose items until drawing ends.
    std::vector<PageItem*> items;
};

void DrawQueuedItem(void* argument, size_t i) {
    const DrawQueue& queue = *static_cast<const DrawQueue*>(argument);
    RenderSection(queue.page, *queue.items[i]);
}

}  // namespace

void PlaceOnReportPage(PageItem& item, ReportPageWalk& walk) { PlaceOnReportPage(EditorPage(), item, walk); }

void PlaceOnReportPage(const PageContext& page, PageItem& item, ReportPageWalk& walk) {
    // The footer before has moved y to the page's end or beyond; the header starts the next page
    // at the top.
    if (item.type == kHeaderSection) walk.y = 0;
    GiveStartHeights(item);
    // Taken before a footer raises the count, so a footer belongs to the page it closes.
    item.pageIndex = walk.pages;
    if (item.type == kHeaderSection) {
        item.text = EdgeTemplateForPage(walk.pages, schoolDetails.fheader, schoolDetails.oheader, schoolDetails.eheader);
        item.height = walk.batchscribe ? kBatchscribeEdgeHeight : schoolDetails.top;
        item.maxHeight = item.height;
        if (walk.batchscribe) item.text.clear();
    }
    if (item.type == kFooterSection) {
        if (walk.batchscribe) {
            item.height = kBatchscribeEdgeHeight;
            item.text.clear();
        } else {
            // The footer fills what the text left free, but is never lower than the school's
            // bottom margin. With a page of 2970 and a bottom of 150, y at 2500 gives a height of
            // 470 placed at 2500, while y at 2900 gives 150 placed at 2820.
            item.height = std::max(walk.pageHeight - walk.y, schoolDetails.bottom);
            item.pageY = walk.pageHeight - item.height;
            item.text =
                EdgeTemplateForPage(walk.pages, schoolDetails.ffooter, schoolDetails.ofooter, schoolDetails.efooter);
            ++walk.pages;
        }
    } else {
        item.pageY = walk.y;
    }
    // Needs the start heights above, because the measured height is held within the item's limits.
    if (MeasuredWhenPlaced(item.type)) item.height = MeasureWithLimits(page, item);
    const int usableEnd = walk.pageHeight - schoolDetails.bottom;
    // The room left above the bottom margin when the item crosses it, else -1. With the usable end
    // at 2820, an item 200 high at 2700 gets 120; one starting at 2850 gets 0.
    item.overrun = walk.y + item.height > usableEnd ? std::max(usableEnd - walk.y, 0) : -1;
    walk.y += item.height;
}
int LayOutReportPages() { return LayOutReportPages(EditorPage()); }

int LayOutReportPages(const PageContext& page) {
    ReportPageWalk walk;
    walk.batchscribe = page.batchscribeMode;
    walk.pageHeight = page.pageHeight;
    for (PageItem& item : page.items) PlaceOnReportPage(page, item, walk);
    return walk.pages - 1;
}

int OutputThreads() {
    // With threading off the wish is 1, which the clamp below leaves as it is.
    const qint64 wanted = userSettings.RenderThreaded != 0 ? userSettings.RenderThreads : 1;
    return int(std::clamp<qint64>(std::min<qint64>(wanted, tk::ProcessorCount()), 1, 16));
}

int EncodingThreads() {
    // A setting of 24 on 8 processors gives 8, and a setting of 0 still gives 1.
    return int(std::clamp<qint64>(std::min<qint64>(userSettings.RenderThreads, tk::ProcessorCount()), 1, 16));
}

int DrawPageItemsForOutput() { return DrawPageItemsForOutput(EditorPage()); }

int DrawPageItemsForOutput(const PageContext& page) {
    Q_ASSERT(page.screenRendering == 0);
    DrawQueue queue{page, {}};
    std::vector<PageItem*>& items = queue.items;
    for (PageItem& item : page.items) {
        if (item.type == kPageGapSection) {
            item.drawn = 1;
            continue;
        }
        // Cleared first, so that a mark from an earlier drawing cannot hide a failure in this one.
        item.drawn = 0;
        items.push_back(&item);
    }
    // A hook in sectionRendering replaces the renderer and runs on this thread, item by item; the
    // one that is given the page goes before the one that knows only the item.
    if (sectionRendering.drawForOutput) {
        for (PageItem* item : items) sectionRendering.drawForOutput(page, *item);
    } else if (sectionRendering.draw) {
        for (PageItem* item : items) sectionRendering.draw(*item);
    } else {
        // The queue lives on this stack frame and the marks are read right below, so every item
        // must be finished when this call returns.
        tk::RunIndexed(items.size(), OutputThreads(), DrawQueuedItem, &queue);
    }
    int left = 0;
    for (const PageItem* item : items)
        if (item->drawn != 1) ++left;
    return left;
}

int ComposePupilForOutput() {
    // A named copy, since the overload takes a reference it may change; its items are still the
    // editor's list, which pagination alters.
    PageContext page = EditorPage();
    int left = 0;
    const int last = ComposePupilForOutput(page, left);
    // Comes after all drawing, because showing a message handles events.
    if (left != 0) ReportItemsLeftUndrawn(left);
    return last;
}

int ComposePupilForOutput(PageContext& page, int& undrawn) {
    // Pagination counts the heights the page was arranged with; a page built
    // only for output was never arranged, and its frames' edges would count
    // nothing, so that the text after them ran on under the footer.
    for (PageItem& item : page.items) GiveStartHeights(item);
    // Drops the items an earlier pagination added before it breaks the pages anew, so composing
    // the same page again does not pile up footers and headers.
    PaginatePageItems(page);
    const int last = LayOutReportPages(page);
    undrawn = DrawPageItemsForOutput(page);
    return last;
}

void ReportItemsLeftUndrawn(int left) {
    ShowWarningMessage(QStringLiteral("Drawing incomplete:") + QChar(kHeadlineSeparator) + QString::number(left) +
                       (left == 1 ? QStringLiteral(" item") : QStringLiteral(" items")) +
                       QStringLiteral(" of the report page could not be drawn."));
}

}  // namespace qm
