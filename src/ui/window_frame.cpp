/*
 * Opens numbered windows over an owner, reusing those that exist, and works out where controls go
 * inside them. An opening stores the owner in windowOwners and in the window's data slot, where
 * HideDialogWindow finds it to enable the owner again. It also fills the window's record in
 * windowHeaderTable, from which DrawWindowHeader lays the window out. The place functions read the
 * strip from that record, so they need the window opened first.
 */
#include "ui/window_frame.h"

#include "core/messages.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "toolkit/windows.h"
#include "ui/window_frame_state.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_state.h"

#include <algorithm>

namespace qm {

namespace {

// 0 is left out because it stands for "no owner given". The upper limit keeps the number a valid
// index into both lastOwner and windowHeaders.
bool InRange(int window) { return window > 0 && window <= kLastProgramWindow; }

int WindowFlagsOf(FramedKind kind) {
    switch (kind) {
    case FramedKind::List: return tk::kWindowCloseBox | tk::kWindowCentredOnOwner;
    case FramedKind::Resizable: return tk::kWindowTitleOnly | tk::kWindowResizable | tk::kWindowCentredOnOwner;
    case FramedKind::Editor: return tk::kWindowCloseBox | tk::kWindowCentredOnOwner;
    case FramedKind::GrowingDialog: return tk::kWindowTitleOnly | tk::kWindowResizable | tk::kWindowCentredOnOwner;
    case FramedKind::Dialog:
    case FramedKind::Settings: break;
    }
    return tk::kWindowFixedDialog | tk::kWindowCentredOnOwner;
}

void BuildButtonStrip(const FramedWindow& frame, WindowHeader& header) {
    const int height = frame.stripHeight != 0 ? frame.stripHeight : kButtonStripHeight;
    const int strip = tk::AddDynamicCanvas(tk::Place{frame.window, 0, frame.height - height, frame.width, height});
    header.buttonBar = strip;
}

// An opening with no owner given is the dialog reopening itself (such as
// "add another"): it keeps its owner disabled and is never refused.
bool RefuseSecondUse(const FramedWindow& frame, int ownerGiven) {
    if (frame.use != FramedUse::Exclusive || ownerGiven == 0) return false;
    // Existing is not enough to be in use: HideDialogWindow keeps the window but sets its data to
    // 0, which frees it for the next opening.
    if (tk::WindowExists(frame.window) && tk::WindowData(frame.window) != 0) {
        if (frame.window == kTeacherEditWindow)
            ShowWarningMessage(QStringLiteral("Cannot open window as already in use."));
        else
            ShowInfoMessage(QStringLiteral("Cannot open window as it's already in use."));
        return true;
    }
    // HideDialogWindow undoes this through the owner kept in the data slot.
    SetWindowDisabled(ownerGiven, 1);
    return false;
}

}  // namespace

FramedOpening OpenFramedWindow(const FramedWindow& frame, int owner) {
    if (!InRange(frame.window)) return FramedOpening::Refused;
    int& lastOwner = windowOwners.lastOwner[size_t(frame.window)];
    // Kept because the next line replaces 0 by the last owner, and RefuseSecondUse must still tell
    // a reopening from a new use.
    const int ownerGiven = owner;
    if (owner == 0) owner = lastOwner;
    if (RefuseSecondUse(frame, ownerGiven)) return FramedOpening::Refused;

    // Only the owner is renewed here; size, title and icon in the frame are not applied to a
    // window that exists.
    if (tk::WindowExists(frame.window)) {
        if (owner != lastOwner) {
            SetParentWindow(frame.window, owner);
            lastOwner = owner;
        }
        tk::SetWindowData(frame.window, owner);
        return FramedOpening::Reopened;
    }

    tk::OpenWindow(frame.window, frame.width, frame.height, programIdentity.programTitle, WindowFlagsOf(frame.kind),
                   tk::WindowExists(owner) ? owner : -1);
    SetThemedWindowBackground(frame.window);
    lastOwner = owner;
    tk::SetWindowData(frame.window, owner);
    // The same width is passed as lower and upper limit, so only the height can change.
    if (frame.minHeight != 0 || frame.maxHeight != 0)
        tk::SetInnerSizeLimits(frame.window, frame.width, frame.minHeight, frame.width, frame.maxHeight);
    // A window made afresh has none of the controls a freed one's header named.
    WindowHeader& header = windowHeaderTable.windowHeaders[size_t(frame.window)];
    header = WindowHeader();
    header.icon = frame.icon;
    header.title = frame.title;
    if (frame.kind != FramedKind::Dialog && frame.kind != FramedKind::Editor && frame.kind != FramedKind::GrowingDialog)
        BuildButtonStrip(frame, header);
    // No content control is recorded yet; it gets its size at a later drawing, such as the one in
    // ShowFramedWindow.
    DrawWindowHeader(frame.window);
    return FramedOpening::Created;
}

tk::Place StripButtonPlace(int window, int index) {
    const int strip = InRange(window) ? windowHeaderTable.windowHeaders[size_t(window)].buttonBar : 0;
    // Index 2 gives x 4 + 94 * 2 = 192. Without a strip the parent is -1 and the place counts from
    // the window itself.
    return tk::Place{window, 4 + kStripButtonPitch * index, 4, 90, 25, strip != 0 ? strip : -1};
}

tk::Place StripEndButtonPlace(int window, int fromRight) {
    tk::Place place = StripButtonPlace(window, 0);
    place.x = tk::InnerWidth(window) - kStripButtonPitch * (fromRight + 1);
    return place;
}

tk::Place StripTextPlace(int window, int buttonsLeft, int buttonsRight) {
    tk::Place place = StripButtonPlace(window, buttonsLeft);
    place.y = 8;
    place.h = 17;
    // With an inner width of 600, one button left and two right, x is 98 and the width 600 - 188 -
    // 4 - 98 = 310. A narrow window gives 0, not a negative width.
    place.w = std::max(tk::InnerWidth(window) - kStripButtonPitch * buttonsRight - 4 - place.x, 0);
    return place;
}

tk::Place ContentPlace(int window, int height) { return tk::Place{window, 0, kHeaderHeight, tk::InnerWidth(window), height}; }

void SetFramedContent(int window, int control) {
    if (!InRange(window)) return;
    windowHeaderTable.windowHeaders[size_t(window)].content = control;
}

void ShowFramedWindow(int window) {
    DrawWindowHeader(window);
    tk::ShowWindow(window);
}

}  // namespace qm
