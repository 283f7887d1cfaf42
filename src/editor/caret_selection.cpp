#include "editor/caret_selection.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_area.h"
#include "editor/page_item_heights.h"
#include "editor/text_insertion.h"
#include "model/page_items.h"
#include "model/report_page_state.h"
#include "render/editor_overlay_state.h"
#include "render/page_item_widgets.h"
#include "render/page_measure.h"
#include "render/report_text.h"
#include "render/text_output.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/threads.h"

namespace qm {

namespace {

bool CaretOnScreen() { return reportPage.screenRendering == 1; }

double LineTop(const ReportTextRun& run) { return run.y - run.lineHeight; }

// Width of the output word's first characters up to text position `at`:
// a position before the word counts as its start, one past it as its end.
int WidthUpTo(ReportTextRun& run, qsizetype at) {
    const qsizetype count = std::clamp<qsizetype>(at - run.tokenStart, 0, run.word.size());
    if (count == 0) return 0;
    return RoundHalfEven(run.out.TextWidth(run.word.left(count)));
}

// The scroll step reads the editor's controls and writes its target, so it
// runs on the user-interface thread only; a drawing thread leaves the request
// for the next drawing there.
void ScrollToCaret(PageItem& item, double lineTop, double lineHeight) {
    if (item.scrollToCaret == 0 || !tk::IsUiThread()) return;
    const bool lineOnly = item.scrollToCaret == kCaretLineIntoView;
    item.scrollToCaret = 0;
    const qint32 canvas = WidgetOf(item).gadget;
    if (canvas == 0 || !tk::ControlExists(canvas) || !tk::ControlExists(kPageScrollArea)) return;
    const double caretY = lineTop * item.zoom + tk::ControlY(canvas);
    const int scrollY = tk::GetState(kPageScrollArea);
    const int visible = tk::ShownHeight(kPageScrollArea);
    const std::optional<qint32> target =
        lineOnly ? ScrollTargetForCaretLine(caretY, caretY + lineHeight * item.zoom, scrollY, visible)
                 : ScrollTargetForCaret(caretY, scrollY, visible);
    if (!target) return;
    caretScroll.editorScrollTarget = *target;
    caretScroll.targetWaiting = true;
}

// Keys left on the page, on a canvas that holds a heading now that the
// canvases were dealt out anew, or on none, belong to the text with the caret.
void KeepPageKeysWithCaret(const PageItem& item) {
    const int canvas = WidgetOf(item).gadget;
    const int window = tk::ControlWindow(canvas);
    const int focused = tk::FocusedControl(window);
    if (focused == canvas || !CaretEditable(item)) return;
    const PageItem* holder = focused < 0 ? nullptr : PageItemOfCanvas(focused);
    if (focused < 0 || (tk::IsDynamicControl(focused) && (holder == nullptr || !CaretEditable(*holder))))
        tk::SetFocus(canvas);
}

// The caret shows only in the text that takes the next key of its window:
// while the statement list or the pupil list has them, their ring shows.
bool TakesNextKey(const PageItem& item) {
    PageItemWidget& widget = WidgetOf(item);
    if (tk::IsUiThread() && tk::ControlExists(widget.gadget)) {
        KeepPageKeysWithCaret(item);
        widget.keysAway.store(tk::HoldsKeys(widget.gadget) ? 0 : 1);
    }
    return widget.keysAway.load() == 0;
}

// The page is laid out in print units and shown at about a quarter of them,
// where three units would be a faint grey hairline: the caret keeps whole
// screen pixels, two at least.
void DrawCaretAt(ReportTextRun& run, int x) {
    if (TakesNextKey(run.item)) {
        const double zoom = run.item.zoom > 0 ? run.item.zoom : 1.0;
        const double pixels = std::max<double>(kCaretMinPixels, std::round(kCaretWidth * zoom));
        const double left = std::floor((x - 1) * zoom + 0.5 * (kCaretWidth * zoom - pixels)) / zoom;
        run.out.FillBox(left, LineTop(run), pixels / zoom, run.lineHeight, kCaretColour, 255);
    }
    run.caretDrawn = true;
    ScrollToCaret(run.item, LineTop(run), run.lineHeight);
}

}  // namespace

std::optional<qint32> ScrollTargetForCaret(double caretY, int scrollY, int visibleHeight) {
    const double band = visibleHeight / 5.0;
    if (scrollY + band > caretY) return RoundHalfEven(std::max(0.0, caretY - band));
    const int below = RoundHalfEven(caretY - (scrollY + visibleHeight - band));
    if (below > 0) return scrollY + below;
    return std::nullopt;
}

std::optional<qint32> ScrollTargetForCaretLine(double lineTop, double lineBottom, int scrollY, int visibleHeight) {
    // A caret flush with the view's edge is easily missed: a few pixels clear.
    constexpr int kClear = 4;
    const qint32 top = qint32(std::floor(lineTop)) - kClear;
    const qint32 bottom = qint32(std::ceil(lineBottom)) + kClear;
    if (top < scrollY || bottom - top > visibleHeight) return std::max(0, top);
    if (bottom > scrollY + visibleHeight) return bottom - visibleHeight;
    return std::nullopt;
}

namespace {

// ---- the steps of a drawing on screen ----

void DrawCaretInWord(ReportTextRun& run, int) {
    if (run.caretDrawn || run.newLinePending || !CaretOnScreen()) return;
    if (run.caret >= run.tokenStart + run.word.size() + 1) return;
    DrawCaretAt(run, run.x + WidthUpTo(run, run.caret));
}

void DrawCaretAtLineFeed(ReportTextRun& run) {
    if (!run.caretDrawn && run.caret < run.tokenStart + 1) DrawCaretAt(run, run.x);
}

void DrawCaretAtTextEnd(ReportTextRun& run) { DrawCaretAt(run, run.x); }

void MarkSelectionInWord(ReportTextRun& run, int) {
    if (run.item.active == 0 || !CaretOnScreen() || run.selectionStart == run.selectionEnd) return;
    const qsizetype wordEnd = run.tokenStart + run.word.size();
    if (run.selectionX == 0 && run.selectionStart < wordEnd + 1)
        run.selectionX = run.x + WidthUpTo(run, run.selectionStart) - 1;
    if (run.selectionEndX == 0 && run.selectionEnd < wordEnd + 1) {
        run.selectionEndX = run.x + WidthUpTo(run, run.selectionEnd) - 1;
        run.selectionStart = run.selectionEnd;  // nothing more to find
    }
}

void CloseSelectionRun(ReportTextRun& run, int runEndX, bool) {
    if (run.selectionX == 0) return;
    const bool endReached = run.selectionEndX != 0;
    const int end = endReached ? run.selectionEndX : runEndX;
    if (run.selectionX > end) run.selectionX = run.leftLimit;
    if (end - run.selectionX > 0)
        run.out.FillBox(run.selectionX, LineTop(run), end - run.selectionX, run.lineHeight, kSelectionColour,
                        kSelectionAlpha);
    run.selectionX = endReached ? 0 : run.leftLimit;
}

}  // namespace

const CaretSteps kCaretSteps{&DrawCaretInWord, &MarkSelectionInWord, &DrawCaretAtLineFeed, &DrawCaretAtTextEnd,
                             &CloseSelectionRun};

}  // namespace qm
