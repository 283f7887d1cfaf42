#pragma once

// Measuring a page item and holding it within its height limits. Every
// measurement goes through MeasurePageItem, the one way to the section
// renderer's layout (render/section_rendering_state.h).

#include <QtGlobal>

namespace qm {

struct PageContext;
struct PageItem;

// The content height of the item; 0 for a suppressed item, which is then
// counted as drawn. Sets lineHeight (and, for a continuation, what did not
// fit).
int MeasurePageItem(PageItem& item);
// The same on `page` rather than the open page.
int MeasurePageItem(const PageContext& page, PageItem& item);

// The measured height held between minHeight and maxHeight (a negative limit
// counts lines of lineHeight, rounded half to even); overflow = 1 when it was
// cut. A Grid takes its measure as both limits; a suppressed item measures
// 0 whatever its limits. Does not set height.
int MeasureWithLimits(PageItem& item);
int MeasureWithLimits(const PageContext& page, PageItem& item);

// A stand-in layout for tests of the page's logic: the text broken at CR and
// LF and wrapped every `lineLength` characters, each line `lineHeight` high. A continuation is
// laid out from the start of its text, as many whole lines as fit in
// availableHeight; stopChar counts on from resumeChar. Cost: linear in the
// text.
int MeasureInFixedLines(PageItem& item, double lineHeight, int lineLength);

// Half to the even neighbour, as the page's line counts round.
int RoundHalfEven(double value);

}  // namespace qm
