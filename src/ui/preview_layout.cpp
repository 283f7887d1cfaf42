/*
 * Fits the preview window's contents to its size from the outside in: ResizePreviewWindow places
 * the scroll area and controls, then calls FitPreviewPage, which takes the page width from the
 * area just resized.
 */
#include "ui/preview_layout.h"

#include "model/session_state.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/preview_state.h"

#include <QtMath>

#include <algorithm>

namespace qm {

namespace {
constexpr int kPreviewL = tk::kLeaveUnchanged;
}  // namespace

int ResizePreviewWindow() {
    if (!tk::WindowExists(kPreviewWindow)) return 0;
    const int w = tk::InnerWidth(kPreviewWindow);
    const int h = tk::InnerHeight(kPreviewWindow);
    tk::MoveControl(kPreviewScrollArea, kPreviewL, kPreviewL, std::max(0, w - 8), std::max(0, h - 93));
    tk::MoveControl(kPreviewPrintButton, w - 188, kPreviewL, kPreviewL, kPreviewL);
    tk::MoveControl(kPreviewExitButton, w - 94, kPreviewL, kPreviewL, kPreviewL);
    // The Print button must have moved already, as the bar's width comes from its x: a window 800
    // wide gives 612 and 510.
    tk::MoveControl(kPreviewPageScroll, kPreviewL, kPreviewL, std::max(0, tk::ControlX(kPreviewPrintButton) - 102), kPreviewL);
    return FitPreviewPage();
}

int FitPreviewPage() {
    if (!tk::WindowExists(kPreviewWindow)) return 0;
    const double w = std::max(1.0, double(tk::ControlWidth(kPreviewScrollArea) - 30));
    // Without a page width the page is made square instead of dividing by zero; 600 wide with a
    // 210 by 297 page gives 849 high.
    const double h = startupState.pageWidth > 0 ? w / startupState.pageWidth * startupState.pageHeight : w;
    const int pageWidth = qRound(w);
    const int pageHeight = qRound(h);
    tk::MoveControl(kPreviewPageCanvas, kPreviewL, kPreviewL, pageWidth, pageHeight);
    tk::SetInnerSizeIfChanged(kPreviewScrollArea, pageWidth, pageHeight);
    tk::SetRange(kPreviewPageScroll, 0, std::max(0, int(previewImages.previewPageImages.size()) - 1));
    mainWindowDrawing->ShowChosenPreviewPage();
    return 0;
}

}  // namespace qm
