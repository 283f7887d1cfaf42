#pragma once

// The main window's toolbars, splitters and the report-set and form combo boxes.

namespace tk {
struct Event;
}

namespace qm {

// Controls 2-12, 19 and 41 of the main window.
void HandleMainWindowControl(const tk::Event& event);

// The keyboard's own commands beside the documented numbers: F6 and
// Shift+F6 move the keys between the pupil list, the page and the statements.
inline constexpr int kNextKeyAreaCommand = 3901;
inline constexpr int kPreviousKeyAreaCommand = 3902;
// F10: the main toolbar takes the keys, its first button chosen; Left and
// Right choose another, Return or Down presses it (a menu opens to be walked
// with the arrows), Escape goes back to the text.
inline constexpr int kToolbarKeysCommand = 3903;
void TakeToolbarKeys();

// Gives the keys to the next (step 1) or previous (-1) of the pupil list, the
// page's text with the caret and the statement list.
void MoveKeyArea(int step);

// The main window turned active or inactive: the page's caret and the
// statement list's choice show only while the window takes the keys.
void FollowMainWindowKeys();

// What a splitter (2, 6 or 41) holds is laid out again when its divider
// moves or the window resizes it; other numbers do nothing.
void ArrangeSplitterPanes(int splitter);

}  // namespace qm
