#pragma once

// Report pages composed from their items' images, for every output that
// shows whole pages (printing, the preview, e-mail), and the quarter turns
// that lay a page across the paper. The PDF output places the same items.

#include <QtGlobal>

class QImage;

namespace qm {

struct PageItem;
class PageItemList;

// What an output draws from: items laid out and drawn, and the size of the
// report page they were laid out on (tenths of a millimetre). Borrowed for
// the call; nothing keeps it.
struct OutputPages {
    const PageItemList& items;
    int pageWidth = 0;
    int pageHeight = 0;
};

// The open page's items (pageItemList) at the page size set now.
OutputPages OpenPageItems();

// Whether an output draws the item: not left out of the output, a height
// above 0 and an image to draw. An item left out keeps whatever image an
// earlier output made, so the image alone says nothing. Cost: constant.
bool ItemDrawnOnOutput(const PageItem& item);

// Fills `target` white and draws on it the output items of report page `page`
// (pages from 0; a negative page stays white), in list order, each across the
// full width at its top and height times `scale`, rounded to whole pixels.
// False when nothing could be drawn on the target. User-interface thread only,
// with the items drawn; cost: one scaled copy of each item's image.
bool ComposeReportPage(QImage& target, const OutputPages& pages, qint64 page, double scale);
// The same from the open page's items.
bool ComposeReportPage(QImage& target, qint64 page, double scale);

// Numbered image `image` turned a quarter turn into `target` (a new image for
// tk::kNewImage; an earlier turned page of the same size is reused),
// counter-clockwise for an even counter (the top edge becomes the left edge)
// and clockwise for an odd one, so that facing sides of a sheet turn
// opposite ways. Returns the target, 0 when it cannot be made. Cost: one
// move of every pixel.
int TurnReportPage(int image, int counter, int target = -1);

}  // namespace qm
