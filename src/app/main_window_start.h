#pragma once

// The main window's part of the end of start-up: the requester over the
// main window, the move callback, the splitters' first positions, the print
// quality ticks, the editor area, the timers, and the window shown.

namespace qm {

inline constexpr int kFirstSidePaneWidth = 286;  // the bank area; the pupil side at least

// The pupil side's first width in a window `windowWidth` wide: every column
// of the pupil list where the page side and the divider keep 628, else what
// is left to the side, at least kFirstSidePaneWidth.
int FirstPupilSideWidth(int windowWidth);

// Every later message and the newsletter form stand over the main window.
void PlaceRequesterOverMainWindow();
// The Clue and Tutorial windows follow the main window's moves.
void FollowMainWindowMoves();
// Splitter 2 at "ToolbarHeight", 5 leaving the statements 290, 6 at
// FirstPupilSideWidth and 41 at 286, with the window laid out before and after.
void SetFirstSplitterPositions();
// Print menu 100 + "HighQualityPreview", Backups menu 102 + "HighQualityPDF";
// a value outside its group ticks nothing.
void TickQualityItems();
// Timers 0 to 3 of window 7 with their work.
void StartTimersAtStart();
// Shows and activates window 7, then lays its areas out as the shown
// window's splitters size them.
void ShowMainWindowNow();

// The moves followed, the splitters, the ticks, the editor area, the timers,
// then the window shown: the end of start-up's steps 9 to 14.
void ArrangeAndShowMainWindow();

// The requester over the main window, then ArrangeAndShowMainWindow: the
// window as the end of start-up shows it, without the fonts, catalogues and
// first-run notices.
void ShowMainWindowAtStart();

}  // namespace qm
