#include "app/window_sizes.h"

#include "editor/status_grids.h"
#include "exchange/legacy_grid_view.h"
#include "layout/custom_surface_editor.h"
#include "layout/grid_layout_editor.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/preview_layout.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

#include <algorithm>

namespace qm {

namespace {

constexpr int kL = tk::kLeaveUnchanged;
constexpr int kScrollBarThickness = 25;
constexpr int kWindowButtonPitch = 94;  // an Ok and Cancel pair on the right of a button bar

// Height left between the 56-high header strip and a button bar.
int BelowHeader(int h, int bar) { return h - kHeaderHeight - bar; }
int Size(qint64 value) { return int(std::max<qint64>(0, value)); }

// One list or scroll area fills the window between header strip and bar.
struct FillRule {
    int window, control, bar;
    bool keepsWidth;  // the window's width is fixed
};
constexpr FillRule kFillRules[] = {
    {19, 374, 33, true},  {21, 489, 33, false}, {23, 514, 33, false}, {26, 543, 33, false},
    {28, 582, 62, false}, {37, 748, 33, false}, {41, 796, 33, false}, {43, 811, 33, false},
    {46, 824, 33, false}, {47, 742, 33, false}, {48, 745, 33, false},
};

// A main control and an Ok and Cancel pair at the right end of the bar.
struct PairRule {
    int window, control, widthLess, heightLess, cancel, ok;
};
constexpr PairRule kPairRules[] = {
    {22, 498, 0, 180, 513, 512},
    {39, 758, 0, 147, 769, 768},
    {59, 565, 8, 93, 574, 573},
};

// The two layout editors: fixed width, two lists that follow the height.
struct HeightRule {
    int window, first, second;
};
constexpr HeightRule kHeightRules[] = {{29, 602, 603}, {30, 626, 624}};
constexpr int kLayoutEditorListsLess = 151;

// The two grid windows: a panel with a canvas and two scroll bars inside.
struct GridRule {
    int window, panel, canvas, vertical, horizontal;
};
constexpr GridRule kGridRules[] = {{kStudentManagerWindow, 830, 831, 832, 833},
                                   {kStudentAssessmentWindow, 836, 837, 838, 839}};

constexpr int kAlertEditor = 295;
constexpr int kAlertLine = 296;

template <typename Rule, size_t N>
const Rule* RuleOf(const Rule (&rules)[N], int window) {
    for (const Rule& rule : rules)
        if (rule.window == window) return &rule;
    return nullptr;
}

void FitFill(const FillRule& rule, int w, int h) {
    tk::MoveControl(rule.control, kL, kL, rule.keepsWidth ? kL : Size(w), Size(BelowHeader(h, rule.bar)));
}

void FitPair(const PairRule& rule, int w, int h) {
    tk::MoveControl(rule.control, kL, kL, Size(w - rule.widthLess), Size(h - rule.heightLess));
    tk::MoveControl(rule.cancel, w - kWindowButtonPitch, kL, kL, kL);
    tk::MoveControl(rule.ok, tk::ControlX(rule.cancel) - kWindowButtonPitch, kL, kL, kL);
}

void FitHeights(const HeightRule& rule, int h) {
    for (int control : {rule.first, rule.second}) tk::MoveControl(control, kL, kL, kL, Size(h - kLayoutEditorListsLess));
}

void FitGrid(const GridRule& rule, int w, int h) {
    tk::MoveControl(rule.panel, kL, kL, Size(w), Size(BelowHeader(h, 33)));
    const int cw = tk::ControlWidth(rule.panel);
    const int ch = tk::ControlHeight(rule.panel);
    tk::MoveControl(rule.canvas, kL, kL, Size(cw - kScrollBarThickness), Size(ch - kScrollBarThickness));
    tk::MoveControl(rule.vertical, cw - kScrollBarThickness, kL, kL, Size(ch - kScrollBarThickness));
    tk::MoveControl(rule.horizontal, kL, ch - kScrollBarThickness, Size(cw), kL);
    if (rule.window == kStudentManagerWindow) BuildStatusGrid(-1);
    else BuildAssessmentGrid(-1);
}

// The alert editor reaches to 65 above the bottom; the line under it follows.
void FitSchoolDetails(int h) {
    tk::MoveControl(kAlertEditor, kL, kL, kL, Size(h - tk::ControlY(kAlertEditor) - 65));
    tk::MoveControl(kAlertLine, kL, tk::ControlY(kAlertEditor) + tk::ControlHeight(kAlertEditor) + 3, kL, kL);
}

// Three combo boxes a third of the row each (the last third split in two),
// the column slider, and the report canvas with its scroll bar.
void FitLegacyReports(int w, int h) {
    const int t = (w - 16) / 3;
    const int u = (t - 4) / 2;
    tk::MoveControl(219, kL, kL, Size(w - 384), kL);
    tk::MoveControl(211, kL, kL, Size(t), kL);
    tk::MoveControl(212, t + 8, kL, Size(t), kL);
    tk::MoveControl(213, w - u - 4, kL, Size(u), kL);
    tk::MoveControl(214, w - t - 4, kL, Size(u), kL);
    tk::MoveControl(209, kL, kL, Size(w - 33), Size(h - 122));
    tk::MoveControl(210, w - 29, kL, kL, Size(h - 122));
    ParseLegacyReport();
}

void LayOut(int window) {
    const int w = tk::InnerWidth(window);
    const int h = tk::InnerHeight(window);
    switch (window) {
    case kMainWindow: ArrangeMainWindow(); return;
    case kCustomSurfaceEditorWindow: ResizeCustomSurfaceEditor(false); return;
    case kGridLayoutEditorWindow: ResizeGridLayoutEditor(false); return;
    case kPreviewWindow: ResizePreviewWindow(); return;
    case kSchoolDetailsWindow: FitSchoolDetails(h); return;
    case kLegacyReportsWindow: FitLegacyReports(w, h); return;
    default: break;
    }
    if (const FillRule* rule = RuleOf(kFillRules, window)) FitFill(*rule, w, h);
    else if (const PairRule* rule = RuleOf(kPairRules, window)) FitPair(*rule, w, h);
    else if (const HeightRule* rule = RuleOf(kHeightRules, window)) FitHeights(*rule, h);
    else if (const GridRule* rule = RuleOf(kGridRules, window)) FitGrid(*rule, w, h);
}

}  // namespace

void HandleSizeEvent(int window) {
    LayOut(window);
    if (window >= 0 && window <= kLastProgramWindow &&
        size_t(window) < windowHeaderTable.windowHeaders.size() &&
        windowHeaderTable.windowHeaders[size_t(window)].icon != 0)
        DrawWindowHeader(window);
}

}  // namespace qm
