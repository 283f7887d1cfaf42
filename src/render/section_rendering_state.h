#pragma once

// How a page item is measured and drawn: by the section renderer
// (RenderSection), unless a test puts something else in its place. A plain
// struct with a reset() that tests call.

#include <functional>

namespace qm {

struct PageContext;
struct PageItem;

// ---- measuring and drawing one page item (page_measure.cpp) ----
// Empty functions mean the section renderer. Tests of the page's logic put a
// stand-in here, such as MeasureInFixedLines with the two values below, where
// every line of a text is one fixed height.
struct SectionRendering {
    // Lays the item out without drawing: returns the height its content needs
    // (tenths of a millimetre), sets lineHeight and contentHeight, and for a
    // continuation remainingText, stopChar and stopFont.
    std::function<int(PageItem&)> measure;
    // Draws the item onto its canvas or into its image.
    std::function<void(PageItem&)> draw;
    // Draws an output's item for the page it is composed on; when empty,
    // `draw` stands in for this too.
    std::function<void(const PageContext&, PageItem&)> drawForOutput;
    double standInLineHeight = 48;  // about one line of 12 point text
    int standInLineLength = 90;     // characters before a line wraps
    void reset() { *this = SectionRendering(); }
};
inline SectionRendering sectionRendering;

// ---- the cell a hit test of DrawGridSection found (grid_section.cpp) ----
struct GridHit {
    int gridHitColumn = 0;  // 0 = none
    int gridHitRow = 0;
    void reset() { *this = GridHit(); }
};
inline GridHit gridHit;

}  // namespace qm
