#pragma once

// Automatic page breaks: a group that belongs together moves to the next
// page, a long report text is split into continuation parts, and both are
// taken out again. Run on command and before output, never while typing.
// User-interface thread only.

namespace qm {

class PageItemList;
struct PageContext;

// Rewrites pageItemList with automatic breaks, after taking out those of the
// last pagination. Heights of the text-bearing items are measured with their
// limits. Splitting always ends: a part that begins a page places at least
// one line (one character when not even a line fits).
void PaginatePageItems();
// The same for `page`'s items.
void PaginatePageItems(const PageContext& page);

// Takes out every item pagination added (freeing its canvas and image, or
// letting it go once its drawing thread ends) and shows again what a split
// had hidden.
void RemoveContinuationItems();
void RemoveContinuationItems(PageItemList& list);

}  // namespace qm
