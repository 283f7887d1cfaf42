#pragma once

// The markup tags that lay out a block of their own at the tag's x: a raw
// paragraph ("[raw]...[/raw]") wrapped by the platform, and an inline grid
// of cells ("[grid,,,,columns,rows,cells]").

#include "render/report_text_hooks.h"

namespace qm {

struct ReportTag;

// The text after the tag up to "[/raw]" (any case; the end of the text when
// there is none), drawn as one paragraph from x to the right limit, aligned
// by argument 2 ("r", "c", else left); the line then ends at the block's
// bottom. When the block passes the item's available height, the text from
// the tag on is handed on, unless nothing came before it.
TagStep PlaceRawBlock(ReportTextRun& run, const ReportTag& tag);

// A table of 1 to 30 columns and rows from x to the right limit, one line of
// the grid font a row, with the cells (argument 7, "|"-separated) centred;
// the line then ends at the table's bottom. Cost: one width per cell.
TagStep PlaceInlineGrid(ReportTextRun& run, const ReportTag& tag);

}  // namespace qm
