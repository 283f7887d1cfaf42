#include "ui/window_frame.h"

#include "model/session_state.h"
#include "model/settings_state.h"
#include "toolkit/windows.h"
#include "ui/window_frame_state.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_state.h"

namespace qm {

namespace {

bool InRange(int window) { return window > 0 && window <= kLastProgramWindow; }

int WindowFlagsOf(FramedKind kind) {
    switch (kind) {
    case FramedKind::List: return tk::kWindowCloseBox | tk::kWindowCentredOnOwner;
    case FramedKind::Resizable: return tk::kWindowTitleOnly | tk::kWindowResizable | tk::kWindowCentredOnOwner;
    case FramedKind::Dialog: break;
    }
    return tk::kWindowFixedDialog | tk::kWindowCentredOnOwner;
}

void BuildButtonStrip(const FramedWindow& frame, WindowHeader& header) {
    const int strip = tk::AddDynamicCanvas(
        tk::Place{frame.window, 0, frame.height - kButtonStripHeight, frame.width, kButtonStripHeight});
    header.buttonBar = strip;
}

}  // namespace

bool OpenFramedWindow(const FramedWindow& frame, int owner) {
    if (!InRange(frame.window)) return false;
    int& lastOwner = windowOwners.lastOwner[size_t(frame.window)];
    if (owner == 0) owner = lastOwner;

    if (tk::WindowExists(frame.window)) {
        if (owner != lastOwner) {
            SetParentWindow(frame.window, owner);
            lastOwner = owner;
        }
        tk::SetWindowData(frame.window, owner);
        return false;
    }

    tk::OpenWindow(frame.window, frame.width, frame.height, programIdentity.programTitle, WindowFlagsOf(frame.kind),
                   tk::WindowExists(owner) ? owner : -1);
    SetThemedWindowBackground(frame.window);
    lastOwner = owner;
    tk::SetWindowData(frame.window, owner);
    WindowHeader& header = windowHeaderTable.windowHeaders[size_t(frame.window)];
    header.icon = frame.icon;
    header.title = frame.title;
    if (frame.kind != FramedKind::Dialog) BuildButtonStrip(frame, header);
    DrawWindowHeader(frame.window);
    return true;
}

tk::Place StripButtonPlace(int window, int index) {
    const int strip = InRange(window) ? windowHeaderTable.windowHeaders[size_t(window)].buttonBar : 0;
    return tk::Place{window, 4 + kStripButtonPitch * index, 4, 90, 25, strip != 0 ? strip : -1};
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
