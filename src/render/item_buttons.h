#pragma once

// The buttons in the right margin of a Report Text or Grid item on the
// editor's canvases: where they are drawn and where a click finds them, from
// one computation. They keep one size on screen whatever the zoom, in a
// column at the page's right edge or, beside a low item, two abreast; only
// an item lower than two buttons shrinks them, and the text on screen is laid
// out clear of them.

#include <vector>

namespace qm {

struct PageItem;

enum class ItemButton { None, Ai, Copy, Larger, Smaller };

// A button's box, in the item's page units (tenths of a millimetre from the
// item's top-left corner).
struct ItemButtonBox {
    ItemButton button = ItemButton::None;
    double x = 0, y = 0, width = 0, height = 0;
};

// Shown only while the school records no assessments, beside a Report Text
// or Grid item not inserted at a page break. A Report Text has the AI button
// (main edition only), the copy button and the two text size buttons; a Grid
// the copy button alone. `pageWidth` is the report page's width; the item's
// `zoom` (pixels per page unit) sets the size.
std::vector<ItemButtonBox> ItemButtonBoxes(const PageItem& item, int pageWidth);

// The least x (page units) that the item's buttons may take at any height:
// the text on screen ends before it. `pageWidth` when none is shown.
double ItemButtonsLeft(const PageItem& item, int pageWidth);

// The button whose box holds the point (page units, edges included).
ItemButton ItemButtonAt(const PageItem& item, int pageWidth, double x, double y);

}  // namespace qm
