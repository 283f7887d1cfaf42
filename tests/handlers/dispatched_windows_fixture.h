#pragma once

// The record windows' fixture with every event handed to the dispatcher, as
// the main loop hands it on: for the tests of what the dispatcher adds
// (menus of the main window, Return along a dialog, the focus help).

#include "../admin/record_windows_fixture.h"
#include "handlers/event_dispatch.h"
#include "handlers/layout_editor_controls.h"
#include "layout/layout_windows.h"
#include "ui/window_state.h"

namespace qm::dispatched_windows_test {

struct DispatcherRoute {
    static void Handle(const tk::Event& e) {
        if (e.kind == tk::kEventControl) HandleControlEvent(e);
        else if (e.kind == tk::kEventMenu) HandleMenuEvent(e);
        else if (e.kind == tk::kEventDrop) HandleDropEvent(e);
    }
};

// The same with a close request (a close box, Escape) answered as the main
// loop answers it: a layout editor is cancelled, any other window hidden.
struct ClosingRoute {
    static void Handle(const tk::Event& e) {
        if (e.kind != tk::kEventClose) return DispatcherRoute::Handle(e);
        if (tk::WindowTitle(e.window).isEmpty() || e.window == kMainWindow) return;
        if (e.window == kLayoutEditorWindow || e.window == kAdvancedLayoutWindow) CancelLayoutWindow(e.window);
        else HideDialogWindow(e.window);
    }
};

using RecordWindows = record_windows_test::RecordWindowsServed<DispatcherRoute>;
using RecordWindowsAtHome = record_windows_test::RecordWindowsAtHomeServed<DispatcherRoute>;
using ClosingWindows = record_windows_test::RecordWindowsServed<ClosingRoute>;
using ClosingWindowsAtHome = record_windows_test::RecordWindowsAtHomeServed<ClosingRoute>;

}  // namespace qm::dispatched_windows_test
