/*
 * Builds a whole page image from pictures already drawn for its items. The caller's target is
 * opened for drawing, filled white, given the matching items in list order and closed again, so a
 * later item covers an earlier one where they overlap.
 */
#include "render/page_composition.h"

#include <QImage>

#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/session_state.h"
#include "render/page_measure.h"
#include "toolkit/draw.h"
#include "toolkit/image.h"

namespace qm {

namespace {
constexpr quint32 kPageWhite = 0xFFFFFF;
}  // namespace

bool ItemDrawnOnOutput(const PageItem& item) {
    return item.suppressed == 0 && item.height > 0 && item.image && !item.image->isNull();
}

OutputPages OpenPageItems() { return {pageItemList, startupState.pageWidth, startupState.pageHeight}; }

bool ComposeReportPage(QImage& target, qint64 page, double scale) {
    return ComposeReportPage(target, OpenPageItems(), page, scale);
}

bool ComposeReportPage(QImage& target, const OutputPages& pages, qint64 page, double scale) {
    // Returns before drawing has started, so no StopDrawing is owed here.
    if (target.isNull() || !tk::StartDrawingImageObject(&target)) return false;
    tk::FillOutput(kPageWhite);
    if (page >= 0) {
        const double width = target.width();
        for (const PageItem& item : pages.items) {
            if (item.pageIndex != page || !ItemDrawnOnOutput(item)) continue;
            // Top and height are rounded separately: at scale 0.3, a top of 301 and a height of 52
            // give 90 and 16.
            tk::DrawImageObjectScaled(*item.image, 0, RoundHalfEven(item.pageY * scale), width,
                                      RoundHalfEven(item.height * scale));
        }
    }
    tk::StopDrawing();
    return true;
}

int TurnReportPage(int image, int counter, int target) {
    // Testing against 0 rather than 1 keeps negative odd counters odd, as -1 % 2 is -1.
    return tk::TurnImageInto(image, counter % 2 != 0, target);
}

}  // namespace qm
