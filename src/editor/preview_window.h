#pragma once

// The Preview window (window 50): the open pupil's report as it will print,
// one page at a time, composed at half the report page's resolution when
// the window opens and kept until it closes. The window is made once and
// then hidden and shown again over its owner, which is disabled meanwhile.

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kPreviewButtonBar = 9050;  // the strip holding the buttons and the page scroll bar
inline constexpr int kPreviewPageBackMenu = 209;  // Left arrow
inline constexpr int kPreviewPageOnMenu = 210;    // Right arrow

// Builds window 50 once (or re-attaches it to a new owner), takes alignWindow's
// top and height when it exists, composes the pages, shows the first and
// disables the owner. ownerWindow 0: the previous owner. Returns 0.
int OpenPreviewWindow(int alignWindow, int ownerWindow);
// Composes the open pupil's pages at the preview's width, beside the
// editor's page, which is not touched, and one preview page per entry of the
// page selection (a blank entry a white page). Returns 0. Cost: drawing
// every item, then one scaled copy of each listed item's image.
int BuildPreviewPages();
// Preview page n (from 0) on the canvas when there is such a page, and the
// title "Preview n+1/count" in any case. Returns 0.
int ShowPreviewPage(int n);
// Frees the preview pages. Returns 0.
int ClearPreviewPages();

// One page back (209) or on (210), when there is one; false for other menus.
bool HandlePreviewMenuEvent(const tk::Event& event);
// Print and Exit: the window hidden, its owner enabled, the pages freed, and
// for Print the pupil printed. False for any other event.
bool HandlePreviewControlEvent(const tk::Event& event);

}  // namespace qm
