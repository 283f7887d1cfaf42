/*
 * Runs a modal editor for raw text with an event loop of its own. RunRawEditDialog builds the
 * window if needed, fills it, disables the main window and stays in RunLoop until Ok, Cancel or a
 * close. Typing only sets a flag there; the next tick of the redraw timer hands the text to
 * PutRawText and draws the page, so the item trails the editor by up to one tick. The loop also
 * has to serve the main window's size events.
 */
#include "editor/raw_edit_window.h"

#include <algorithm>

#include "core/text_utilities.h"
#include "editor/page_drawing.h"
#include "editor/page_item_heights.h"
#include "model/page_items.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "net/help_pages.h"
#include "render/word_positions_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/timers.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/main_window_layout.h"
#include "ui/timer_dispatch.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_state.h"

namespace qm {
namespace {

constexpr int kRawWidth = 756;
constexpr int kRawHeight = 292;
constexpr int kRawButtonBarHeight = 33;
constexpr int kButtonWidth = 90;
// From a width of 756 the buttons fall at 756 - 94 = 662 for Cancel and 662 - 94 = 568 for Ok, the
// same places BuildRawEditWindow gives them. Change one and the other must follow.
constexpr int kButtonStep = 94;  // a button and the gap before the next
constexpr int kEditorMarginWidth = 8;
constexpr int kEditorMarginHeight = 122;

void BuildRawEditWindow() {
    const int w = kRawEditWindow;
    tk::OpenWindow(w, kRawWidth, kRawHeight, programIdentity.programTitle, tk::kWindowCloseBox | tk::kWindowCentredOnOwner,
                   tk::WindowExists(kMainWindow) ? kMainWindow : -1);
    SetThemedWindowBackground(w);
    const int bar = tk::AddDynamicCanvas(tk::Place{w, 0, kRawHeight - kRawButtonBarHeight, kRawWidth, kRawButtonBarHeight});
    windowHeaderTable.windowHeaders[size_t(w)].buttonBar = bar;
    const auto inBar = [&](int x) { return tk::Place{w, x, 4, kButtonWidth, 25, bar != 0 ? bar : -1}; };
    CreateIconButton(kRawEditHelp, inBar(4), QStringLiteral("Help"));
    CreateIconButton(kRawEditOk, inBar(568), QStringLiteral("Ok"));
    CreateIconButton(kRawEditCancel, inBar(662), QStringLiteral("Cancel"));
    tk::AddTextEditor(kRawEditText, tk::Place{w, 4, 60, 748, 141}, QString(), tk::kWordWrap);
}

// The editor keeps its top left corner and takes what the margins leave: an inner size of 900 by
// 400 gives 892 by 278. The lower limit of 0 keeps a very small window from asking for a negative
// size. Help stays at the left and is not moved.
void FitToWindowSize() {
    const int width = tk::InnerWidth(kRawEditWindow);
    const int height = tk::InnerHeight(kRawEditWindow);
    tk::MoveControl(kRawEditText, tk::kLeaveUnchanged, tk::kLeaveUnchanged, std::max(width - kEditorMarginWidth, 0),
                    std::max(height - kEditorMarginHeight, 0));
    const int cancelX = width - kButtonStep;
    tk::MoveControl(kRawEditCancel, cancelX, tk::kLeaveUnchanged, tk::kLeaveUnchanged, tk::kLeaveUnchanged);
    tk::MoveControl(kRawEditOk, cancelX - kButtonStep, tk::kLeaveUnchanged, tk::kLeaveUnchanged, tk::kLeaveUnchanged);
}


void HandleSize(int window) {
    if (window == kMainWindow) ArrangeMainWindow();
    else if (window == kRawEditWindow) FitToWindowSize();
    // The range is tested before the conversion to size_t, since a negative window number would
    // turn into a huge index. Windows without a header icon have no header to redraw.
    if (window >= 0 && window <= kRawEditWindow && windowHeaderTable.windowHeaders[size_t(window)].icon != 0)
        DrawWindowHeader(window);
}

// The default value means cancelled, which is what the empty returns in RunLoop rely on.
struct Outcome {
    bool ok = false;
    QString text;
};

Outcome RunLoop(PageItem* item, const QString& helpTopic) {
    // Set by typing and cleared by the timer, so several keystrokes between two ticks cost one
    // refit of the item.
    bool changed = false;
    for (;;) {
        // Sleeps until an event: the typing itself wakes the redraw timer.
        const tk::Event event = tk::WaitEvent(-1);
        switch (event.kind) {
        case tk::kEventClose:
            // Closing the main window only ends the dialog; the close goes no further.
            if (event.window == kRawEditWindow || event.window == kMainWindow) return {};
            break;
        case tk::kEventSize: HandleSize(event.window); break;
        case tk::kEventControl:
            // Change events must be looked at before the next line, which drops everything but
            // clicks.
            if (event.control == kRawEditText && event.subtype == tk::kSubChange) changed = true;
            if (event.subtype != tk::kSubClick) break;
            if (event.control == kRawEditCancel) return {};
            // Read straight from the editor, so typing that no tick has picked up yet is still in
            // the result, even if the item does not hold it.
            if (event.control == kRawEditOk) return {true, WithLineFeeds(tk::GetText(kRawEditText))};
            if (event.control == kRawEditHelp) OpenHelpTopic(helpTopic);
            break;
        case tk::kEventTimer:
            if (event.timer != kRedrawTimer) break;
            // The typed text goes into the item as it would after Ok.
            if (changed && item != nullptr) {
                // A read-only item is left alone, but the flag is cleared all the same, or each
                // tick would try again.
                if (item->readOnly == 0) PutRawText(*item, WithLineFeeds(tk::GetText(kRawEditText)));
                changed = false;
            }
            DrawPageItems();
            // The timer rests only when no page drawing is left waiting; otherwise the next tick
            // carries on with it.
            if (!PageDrawingWaiting()) tk::RestTimer(kMainWindow, kRedrawTimer);
            break;
        default: break;
        }
    }
}

}  // namespace

void PutRawText(PageItem& item, const QString& text) {
    // An unchanged text costs no refit and keeps the stored word positions.
    if (item.text == text) return;
    item.text = text;
    const qint32 end = qint32(text.size());
    // A shorter text may end before the old positions: with the caret at 12 and a new text of 5
    // characters, the caret moves to 5. Positions already inside the text stay where they are.
    item.caret = std::min(item.caret, end);
    item.selectionStart = std::min(item.selectionStart, end);
    item.selectionEnd = std::min(item.selectionEnd, end);
    // Cleared before the refit, so positions found for the old text are not used with the new one.
    wordPositions.wordPositionList.clear();
    FitPageItemHeight(&item);
}

QString RunRawEditDialog(const QString& text, PageItem* item, const QString& title, qint32 headerIcon,
                         const QString& helpTopic) {
    if (!tk::WindowExists(kRawEditWindow)) BuildRawEditWindow();
    SetAndDrawWindowHeader(kRawEditWindow, headerIcon, title);
    tk::SetText(kRawEditText, text);

    SetWindowDisabled(kMainWindow, 1);
    tk::ShowWindow(kRawEditWindow);
    tk::ActivateWindow(kRawEditWindow);
    tk::SetFocus(kRawEditText);
    const Outcome outcome = RunLoop(item, helpTopic);
    // Enabled before the dialog is hidden, so that the main window can take the activation back.
    SetWindowDisabled(kMainWindow, 0);
    tk::HideWindow(kRawEditWindow);
    return outcome.ok ? outcome.text : text;
}

}  // namespace qm
