#pragma once

// The caret and the selection of the page item being edited, drawn as the
// report text renderer places the words of an item drawn on its canvas
// (kCaretSteps, handed over with each such drawing), and the scroll step that
// keeps the caret in view.

#include <QtGlobal>

#include <optional>

namespace qm {

struct CaretSteps;

inline constexpr quint32 kCaretColour = 0x000000;
inline constexpr int kCaretWidth = 3;            // from x - 1
inline constexpr int kCaretMinPixels = 2;        // on screen, whatever the zoom
inline constexpr quint32 kSelectionColour = 0xFF8000;  // RGB(0, 128, 255)
inline constexpr int kSelectionAlpha = 96;             // laid over the text

extern const CaretSteps kCaretSteps;

// The scroll position that brings a caret whose top is at caretY (pixels in
// the scroll area's content) into the middle three fifths of a visible area
// `visibleHeight` high scrolled to `scrollY`; nothing when it is there already.
std::optional<qint32> ScrollTargetForCaret(double caretY, int scrollY, int visibleHeight);
// The least scroll that shows a caret line from lineTop to lineBottom whole
// and 4 pixels clear of the view's edges (its top when it is taller than the
// view); nothing when it shows so already.
std::optional<qint32> ScrollTargetForCaretLine(double lineTop, double lineBottom, int scrollY, int visibleHeight);

// PageItem::scrollToCaret for a caret put where the pointer is: the page
// moves only as far as shows its line whole, never from under the pointer
// that placed it further than that.
inline constexpr qint32 kCaretLineIntoView = 2;

}  // namespace qm
