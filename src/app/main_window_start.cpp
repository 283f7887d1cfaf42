#include "app/main_window_start.h"

#include "app/main_loop.h"
#include "app/main_menu_commands.h"
#include "app/main_window_timers.h"
#include "editor/editor_area.h"
#include "handlers/main_window_handling.h"
#include "model/user_settings.h"
#include "toolkit/controls.h"
#include "toolkit/menus.h"
#include "toolkit/windows.h"
#include "ui/bound_callbacks.h"
#include "ui/main_menus.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_place.h"
#include "ui/message_requester.h"
#include "ui/toolbars.h"
#include "ui/window_headers.h"
#include "ui/window_state.h"

#include <algorithm>

namespace qm {

namespace {

constexpr int kLowPreviewQuality = 100;
constexpr int kPreviewQualities = 2;
constexpr int kLowPdfQuality = 102;
constexpr int kPdfQualities = 3;

// Ticks item first + value of the group and unticks the others.
void TickGroup(int popup, int first, int count, qint64 value) {
    for (int i = 0; i < count; ++i) tk::CheckMenuItem(popup, first + i, value == i);
}

int KeptDivider(qint64 kept, int first, int windowWidth) {
    // A divider left where the window no longer reaches comes back in view.
    constexpr int kLeastOtherSide = 200;
    if (kept <= 0) return first;
    return int(std::clamp<qint64>(kept, 5, std::max(5, windowWidth - kLeastOtherSide)));
}

}  // namespace

void PlaceRequesterOverMainWindow() {
    ResetWindowHeader(kRequesterWindow);
    PlaceRequesterWindow(kMainWindow);
}

void FollowMainWindowMoves() { BindToWindowMove(kMainWindow, PlaceHelpWindows); }

int FirstPupilSideWidth(int windowWidth) {
    constexpr int kAllColumns = 812;  // the list's ten columns, its scroll bar and frame
    constexpr int kHandleRoom = 8;    // the divider between them
    return std::clamp(windowWidth - kLeastPageSideWidth - kHandleRoom, kFirstSidePaneWidth, kAllColumns);
}

void SetFirstSplitterPositions() {
    ArrangeMainWindow();
    const int toolbarHeight = int(userSettings.ToolbarHeight);
    const int width = tk::InnerWidth(kMainWindow);
    tk::SetState(kToolbarSplitter, toolbarHeight);
    tk::SetState(kStatementSplitter, tk::InnerHeight(kMainWindow) - kStatementAreaReserve);
    // The divider stops before the page side would make the page's text too
    // small or cut the editor toolbar's last buttons off, as it does for a
    // kept divider.
    KeepSidePaneLeasts(width);
    tk::SetState(kSideSplitter, KeptDivider(userSettings.PupilListWidth, FirstPupilSideWidth(width), width));
    tk::SetState(kBankSplitter, KeptDivider(userSettings.BankListWidth, kFirstSidePaneWidth, width));
    ArrangeMainWindow();
    tk::SetState(kToolbarSplitter, toolbarHeight);
}

void TickQualityItems() {
    TickGroup(kPrintPopup, kLowPreviewQuality, kPreviewQualities, userSettings.HighQualityPreview);
    TickGroup(kBackupsPopup, kLowPdfQuality, kPdfQualities, userSettings.HighQualityPDF);
}

void StartTimersAtStart() {
    InstallMainWindowTimerWork();
    StartMainWindowTimers();
}

void ShowMainWindowNow() {
    tk::ShowWindow(kMainWindow);
    MaximiseMainWindowAsLeft();
    tk::ActivateWindow(kMainWindow);
    // The areas as the shown window's splitters size them, also when their
    // events are lost to a message's own loop before the main loop runs.
    for (int splitter : {kToolbarSplitter, kSideSplitter, kBankSplitter}) ArrangeSplitterPanes(splitter);
}

void ArrangeAndShowMainWindow() {
    FollowMainWindowMoves();
    SetFirstSplitterPositions();
    TickQualityItems();
    ArrangeEditorArea(1);
    StartTimersAtStart();
    ShowMainWindowNow();
}

void ShowMainWindowAtStart() {
    PlaceRequesterOverMainWindow();
    ArrangeAndShowMainWindow();
}

}  // namespace qm
