#pragma once

// The preview window (window 50) follows its size: the page scroll area, the
// Print and Exit buttons and the page scroll bar, and the page fitted to the
// area's width. Both do nothing while the window is not open; both return 0.

namespace qm {

int ResizePreviewWindow();

// The page canvas (196) as wide as scroll area 195 less 30 (at least 1) and
// as high as the page's proportions give; the page scroll bar's range is the
// preview pages; then the chosen page is shown.
int FitPreviewPage();

}  // namespace qm
