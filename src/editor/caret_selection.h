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

}  // namespace qm
