#pragma once

// The pupil's page items laid out on report pages (heights, page and place on
// the page of each) and drawn into their images for an output, with no
// window: what printing, the preview, the PDF and the e-mailed reports are
// made from. The editor walks the same way and places its canvases beside.

#include <QtGlobal>

namespace qm {

struct PageContext;
struct PageItem;

// The walk down the page items: the place on the current report page, in
// tenths of a millimetre.
struct ReportPageWalk {
    qint32 batchscribe = 0;
    int pageHeight = 0;
    int y = 0;
    int pages = 0;  // pages closed so far: a Footer closes one
};

// Heights, page and place on the page of one item (Headers and Footers get
// the school's templates and heights, measured types their measured height
// within their limits); moves the walk down by it.
void PlaceOnReportPage(PageItem& item, ReportPageWalk& walk);
void PlaceOnReportPage(const PageContext& page, PageItem& item, ReportPageWalk& walk);

// Every item of pageItemList placed from the top of the first page, for the
// page's size and mode. Returns the last page's number (pages from 0).
// Cost: one measurement of each text-bearing item.
int LayOutReportPages();
int LayOutReportPages(const PageContext& page);

// Draws every item into its own image, renderWidth dots wide (screenRendering
// 0); a Page Gap counts as drawn as it is. With "RenderThreaded" on, on up to
// OutputThreads() threads, this one among them, unless a test's stand-in
// draws. Returns how many items were left undrawn (no image could be made).
int DrawPageItemsForOutput();
int DrawPageItemsForOutput(const PageContext& page);

// The open pupil's pages made for an output, with no window: paginated, laid
// out and drawn (screenRendering 0, renderWidth set by the caller); items
// left undrawn are reported as the editor reports them. Returns the last
// page's number. User-interface thread only. Cost: pagination's measuring,
// one more measurement and one drawing of each item.
int ComposePupilForOutput();

// The same for `page`, pagination adding its items to page.items, without
// the report: `undrawn` gets how many items were left undrawn, for the
// caller to report.
int ComposePupilForOutput(PageContext& page, int& undrawn);

// The warning that `left` items of the page could not be drawn.
void ReportItemsLeftUndrawn(int left);

// How many threads may draw or encode an output's items at once:
// "RenderThreads" (1 to 16, at most the processors) with "RenderThreaded" on,
// else 1.
int OutputThreads();

// How many threads may encode or compose finished images at once, which only
// reads them: "RenderThreads" (1 to 16, at most the processors) whatever
// "RenderThreaded" says.
int EncodingThreads();

}  // namespace qm
