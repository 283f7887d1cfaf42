#pragma once

// How a page item is measured and drawn: the section renderer's entry points
// and the stand-in used until it is plugged in. A plain struct with a reset()
// that tests call.

#include <functional>

namespace qm {

struct PageItem;

// ---- measuring and drawing one page item (page_measure.cpp) ----
// The section renderer plugs in here. Until it does, and in tests, every
// line of a text is one fixed height (MeasureInFixedLines) and nothing is
// drawn.
struct SectionRendering {
    // Lays the item out without drawing: returns the height its content needs
    // (tenths of a millimetre), sets lineHeight and contentHeight, and for a
    // continuation remainingText, stopChar and stopFont.
    std::function<int(PageItem&)> measure;
    // Draws the item onto its canvas or into its image.
    std::function<void(PageItem&)> draw;
    double standInLineHeight = 48;  // about one line of 12 point text
    int standInLineLength = 90;     // characters before a line wraps
    void reset() { *this = SectionRendering(); }
};
inline SectionRendering sectionRendering;

}  // namespace qm
