#pragma once

// One pupil's report pages on paper, from the images its page items were
// drawn into: one report page per sheet side (a landscape page turned to
// fill portrait paper when "RotateLandscape" is on, a spare blank side for
// an odd count when "SpareBlank" is on), or with bookletPrinting 1 as a
// folded booklet, four report pages per sheet, each turned and on half a side.

#include <QString>

namespace qm {

// Prints the pages `pageList` names (ParsePageRange's form; "-1" or an empty
// entry an empty page) on the open print job, beginning on its current page
// and beginning a new page between its own sheet sides only; the job stays
// open. An empty list prints nothing. progressBar: a progress bar control
// (or status bar) that moves with each side, while events are processed so
// that a Cancel button works; 0 none. Returns 0. User-interface thread only,
// with every item drawn. Cost: per side, composing and turning a page of
// 2100 x 2970 pixels where a page is turned.
int PrintReportPages(const QString& pageList, int progressBar);

}  // namespace qm
