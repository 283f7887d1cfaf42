#pragma once

// One pupil's report pages on paper, from the images its page items were
// drawn into: one report page per sheet side (a landscape page turned to
// fill portrait paper when "RotateLandscape" is on, a spare blank side for
// an odd count when "SpareBlank" is on), or with bookletPrinting 1 as a
// folded booklet, four report pages per sheet, each turned and on half a side.

#include <QString>

namespace qm {

class PageTarget;
struct OutputPages;

// Prints the pages `pageList` names (ParsePageRange's form; "-1" or an empty
// entry an empty page) on `target`, beginning on its current page and
// beginning a new page between its own sheet sides only. An empty list
// prints nothing. After each side the target shows the progress, and where
// it does, events are processed so that a Cancel button works. Returns 0.
// One thread at a time, with every item drawn. Cost: per side, composing and
// turning a page of 2100 x 2970 pixels where a page is turned.
int PrintReportPagesOn(PageTarget& target, const OutputPages& pages, const QString& pageList);
// The same from the open page's items.
int PrintReportPagesOn(PageTarget& target, const QString& pageList);

}  // namespace qm
