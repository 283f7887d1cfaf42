#pragma once

// Tidying the favourites bank before it is sent back: a heading that holds
// nothing but the default sub-headings given to every new heading is dropped.

#include <QString>

namespace qm {

// `text` is the favourites bank (lines of tag, TAB and text, each ended by
// CR); `defaultBlock` the sub-heading lines a new heading gets. Every heading
// followed only by that block (in any letter case) is removed, the block with
// it; the CR that ends the line before it stays. Linear in the text per
// removal.
QString RemoveEmptyFavouriteHeadings(QString text, const QString& defaultBlock);

}  // namespace qm
