#pragma once

// The markup tags that draw pictures at the tag's x: the built-in symbols,
// the school's images ("[logo]", "[image,50%,name]"), the pupil's portrait
// and the signatures. Nothing is drawn when measuring, but the layout moves
// the same.

#include "render/report_text_hooks.h"

namespace qm {

struct ReportTag;

// "[smile,n]", "[tick,n]", "[cross,n]", "[bullet,n]": a built-in image one
// line high and wide; x moves past it.
TagStep PlaceSymbol(ReportTextRun& run, const ReportTag& tag);

// "[logo,width,name]" and "[image,width,name]": the image table's picture of
// that name (the school logo without one), else the placeholder logo; width
// in page units or as a percentage of the rest of the line. The line then
// ends at the picture's bottom and x moves past it.
TagStep PlaceSchoolImage(ReportTextRun& run, const ReportTag& tag);

// "[portrait]": the open pupil's portrait at its own size, when there is one.
TagStep PlacePortrait(ReportTextRun& run, const ReportTag& tag);

// "[signature,who]": the head's, the deputy's or the pupil's teachers'
// signatures side by side, five ninths of each above the line's bottom.
// Only drawn, never for a read-only item; x and the line stay.
TagStep PlaceSignatures(ReportTextRun& run, const ReportTag& tag);

}  // namespace qm
