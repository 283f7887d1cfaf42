#pragma once

// Message texts with a few inline codes: CR (new line), TAB (30 px right),
// "~red", "~green", "~black", "~grey" (text colour), "~small" and "~normal"
// (font). A code written between two spaces (" ~red ") takes no room.

#include <QString>

namespace qm {

inline constexpr int kMessageFont = 102;       // Lucida Grande 15 bold
inline constexpr int kSmallMessageFont = 103;  // Lucida Grande 12 bold
inline constexpr int kMaxMarkupHeight = 8000;

// Lays the text out from (left, top), wrapping words at x = right, into the
// drawing output that is open; draws only when draw is 1 (0 measures).
// Returns the height used, a whole number of line heights, at most 8000.
// Linear in the length of the text.
int DrawMessageMarkup(int top, int left, int right, const QString& text, int draw);

}  // namespace qm
