/*
 * Paints the frame of one page item from filled boxes and circles, with margins, line widths and
 * gaps taken from schoolDetails. An item paints only its own slice of the border or box, so the
 * frame runs on when items are stacked down the page. On the box's top and bottom edges the line
 * colour goes down first and the back colour over it; what stays uncovered is the line. The caller
 * must have an output open, scaled to page units.
 */
#include "render/section_frame.h"

#include "model/page_items.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "toolkit/draw.h"

namespace qm {

// The answer also steers the section renderer: a type listed here takes its box style from the
// item and gets the inset edges and the box's back colour along with the sides.
bool SitsInsideBox(qint32 type) {
    switch (type) {
    case kTitleSection:
    case kBlankLineSection:
    case kSubHeadingSection:
    case kReportTextSection:
    case kPreTextSection:
    case kPostTextSection:
    case kCustomSurfaceSection:
    case kGridSection:
    case kContinuationSection:
        return true;
    default:
        return false;
    }
}

namespace {

constexpr quint32 kDimmedLine = 0x404040;
constexpr quint32 kDimmedBack = 0xFFFFFF;

// The box's measures in the item's units.
struct BoxMeasures {
    int left, right, line, gap, pageWidth, height;
    int OuterWidth() const { return pageWidth - right - left; }
    int CornerCentreLeft() const { return left + line + gap; }
    int CornerCentreRight() const { return pageWidth - right - line - gap - 1; }
    int InnerWidth() const { return pageWidth - right - left - 2 * line - 2 * gap; }
};

// The rounded top edge of a frame, its corners' centres on the item's lower
// edge and clipped to the item.
void DrawRoundTop(const BoxMeasures& box, const FrameColours& colours) {
    const int h = box.height, b = box.line, m = box.gap;
    tk::SaveDrawingState();
    tk::ClipRect(0, 0, box.pageWidth, h);
    tk::FillCircle(box.CornerCentreLeft(), h, b + m, colours.boxLine);
    tk::FillCircle(box.CornerCentreRight(), h, b + m, colours.boxLine);
    tk::FillBox(box.CornerCentreLeft(), h - b - m, box.InnerWidth(), b, colours.boxLine);
    // A smaller disc on the same centre leaves a ring as thick as the line; drawn before the outer
    // disc it would be covered.
    tk::FillCircle(box.CornerCentreLeft(), h, m, colours.boxBack);
    tk::FillCircle(box.CornerCentreRight(), h, m, colours.boxBack);
    tk::FillBox(box.CornerCentreLeft(), h - m, box.InnerWidth(), m, colours.boxBack);
    tk::RestoreDrawingState();
}

// The rounded bottom edge, its corners' centres on the item's top edge.
void DrawRoundBottom(const BoxMeasures& box, const FrameColours& colours) {
    const int b = box.line, m = box.gap;
    tk::SaveDrawingState();
    tk::ClipRect(0, 0, box.pageWidth, box.height - 1);
    tk::FillCircle(box.CornerCentreLeft(), 0, b + m, colours.boxLine);
    tk::FillCircle(box.CornerCentreRight(), 0, b + m, colours.boxLine);
    // The outer discs, centred on row 0, reach down to row b + m, so the strip starts at m + 1 to
    // end on that same row.
    tk::FillBox(box.CornerCentreLeft(), m + 1, box.InnerWidth(), b, colours.boxLine);
    tk::FillCircle(box.CornerCentreLeft(), 0, m, colours.boxBack);
    tk::FillCircle(box.CornerCentreRight(), 0, m, colours.boxBack);
    tk::FillBox(box.CornerCentreLeft(), 0, box.InnerWidth(), m + 1, colours.boxBack);
    tk::RestoreDrawingState();
}

}  // namespace

FrameColours SchoolFrameColours(bool dimmed) {
    if (dimmed) return {kDimmedLine, kDimmedBack, kDimmedLine};
    return {quint32(schoolDetails.boxc), quint32(schoolDetails.boxb), quint32(schoolDetails.borderc)};
}

void FillBoxBackground(const PageItem& item, int pageWidth, quint32 colour) {
    tk::FillBox(schoolDetails.left, 0, pageWidth - schoolDetails.right - schoolDetails.left, item.height, colour);
}

void DrawPageBorder(const PageItem& item, int pageWidth, quint32 colour) {
    const bool onThisPage = item.pageIndex == 0 ? schoolDetails.border0 == 1 : schoolDetails.border1 == 1;
    // A negative index takes the border1 choice above and is turned away here.
    if (!onThisPage || item.pageIndex < 0) return;
    const int d = schoolDetails.borderd, w = schoolDetails.borderw, W = pageWidth, h = item.height;
    switch (item.type) {
    case kHeaderSection:
        tk::FillBox(d, d, W - 2 * d, w, colour);
        tk::FillBox(d, d, w, h - d, colour);
        tk::FillBox(W - d - w, d, w, h - d, colour);
        break;
    case kFooterSection:
        tk::FillBox(d, h - d - w, W - 2 * d, w, colour);
        tk::FillBox(d, 0, w, h - d, colour);
        tk::FillBox(W - d - w, 0, w, h - d, colour);
        break;
    case kPageGapSection:
        break;
    default:
        tk::FillBox(d, 0, w, h, colour);
        tk::FillBox(W - d - w, 0, w, h, colour);
        break;
    }
}

void DrawSubjectBox(const PageItem& item, int boxStyle, int pageWidth, const FrameColours& colours) {
    const BoxMeasures box{schoolDetails.left, schoolDetails.right, schoolDetails.boxw, schoolDetails.boxm, pageWidth,
                          item.height};
    const int L = box.left, b = box.line, m = box.gap, h = box.height;
    if (SitsInsideBox(item.type)) {
        // This branch does not look at boxStyle, so the caller must leave out items without a box.
        tk::FillBox(L, 0, b, h, colours.boxLine);
        tk::FillBox(pageWidth - box.right - b, 0, b, h, colours.boxLine);
    } else if (item.type == kSubjectStartSection && boxStyle == 1) {
        tk::FillBox(L, h - b - m, box.OuterWidth(), b + m, colours.boxLine);
        tk::FillBox(L + b, h - m, box.OuterWidth() - 2 * b, m, colours.boxBack);
    } else if (item.type == kSubjectStartSection && boxStyle == 2) {
        DrawRoundTop(box, colours);
    } else if (item.type == kSubjectEndSection && boxStyle == 1) {
        tk::FillBox(L, 0, box.OuterWidth(), b + m, colours.boxLine);
        tk::FillBox(L + b, 0, box.OuterWidth() - 2 * b, m, colours.boxBack);
    } else if (item.type == kSubjectEndSection && boxStyle == 2) {
        DrawRoundBottom(box, colours);
    }
}

}  // namespace qm
