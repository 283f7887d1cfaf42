#pragma once

// The main window's own layout: the splitter tree follows the window's size,
// and the pupil side, the bank area and the statement area are laid out for
// the size their splitters give them. Each procedure does nothing while its
// controls do not exist yet, and returns 0 (ArrangeHeadingButtons: a height).

namespace qm {

// When the inner size differs from the last call's: the side splitter's
// least panes for the new width, splitter 2 to the inner size less the
// status bar, its divider to "ToolbarHeight". Then the help windows are placed.
int ArrangeMainWindow();

// The least widths of the pupil side and the page side in a window `width`
// wide: the page side keeps kLeastPageSideWidth (and always the editor
// toolbar's least) while the pupil side can keep kLeastPupilSideWidth; in a
// window too narrow for both the page side gives way down to its toolbar's
// least, then the pupil side.
void KeepSidePaneLeasts(int width);

// Windows 52 (Clue) and 53 (Tutorial), when shown, sit inside window 7: the
// Clue at (clueOffsetX, clueOffsetY) of its content, the Tutorial against
// the right edge, 2 below the top. Sizes are kept.
int PlaceHelpWindows();

// The pupil side (container 7): toolbar, the report and form choices and
// "Edit Attendance" on one row while they fit, each that does not on the row
// below, then the pupil grid and its scroll bar.
int ArrangeStudentArea();

// The statement bank area (container 42): combo, the three view buttons in
// thirds, search field and button, history list.
int ArrangeBankArea();

// The statement area (container 50): heading tabs when there are any, the
// heading buttons, the statement list and its scroll bar.
int ArrangeStatementArea();

// The pupil grid on canvas 15, by its drawer in a later part. Until that
// lands no grid cell can be edited, so the cell's field 16 is kept hidden.
int DrawStudentOverviewGrid();

// The pupil grid's data columns that fit beside the names in a grid this
// wide (at least one).
int PupilGridColumnsFitting(int gridWidth);
// The first data column the grid shows: columns before it are scrolled away
// to the left, the names staying.
int FirstPupilGridColumn();
// Scrolls the grid sideways as little as brings columns `first` to `last`
// into view (`first` when not all fit), and redraws it.
void ShowPupilGridColumns(int first, int last);

// Lays the heading buttons 53 to 73 of the selected tab's group out in rows
// in container 52 at `top`, `width` wide, presses the remembered heading (or
// the first) and sets the list's scroll range; returns the rows' height.
int ArrangeHeadingButtons(int top, int width);

}  // namespace qm
