#pragma once

// The caret and the selection of the page item being edited, drawn by the
// report text renderer on screen (the hooks of report_text_hooks.h), and the
// scroll step that keeps the caret in view.

#include <QtGlobal>

#include <optional>

namespace qm {

inline constexpr quint32 kCaretColour = 0x000000;
inline constexpr int kCaretWidth = 3;            // from x - 1
inline constexpr quint32 kSelectionColour = 0xFF8000;  // RGB(0, 128, 255)
inline constexpr int kSelectionAlpha = 96;             // laid over the text

// Where the canvas of the item being drawn lies in the editor's scroll area,
// given by the editor when it draws the item on screen on the user-interface
// thread: the caret is scrolled to only then.
struct CaretView {
    double canvasY = 0;  // the canvas's top in the scroll area's content
    int scrollY = 0;
    int visibleHeight = 0;
};

// The scroll position that brings a caret whose top is at caretY (pixels in
// the scroll area's content) into the middle three fifths of a visible area
// `visibleHeight` high scrolled to `scrollY`; nothing when it is there already.
std::optional<qint32> ScrollTargetForCaret(double caretY, int scrollY, int visibleHeight);

}  // namespace qm
