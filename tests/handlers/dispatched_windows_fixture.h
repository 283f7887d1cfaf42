#pragma once

// The record windows' fixture with every event handed to the dispatcher, as
// the main loop hands it on: for the tests of what the dispatcher adds
// (menus of the main window, Return along a dialog, the focus help).

#include "../admin/record_windows_fixture.h"
#include "handlers/event_dispatch.h"

namespace qm::dispatched_windows_test {

struct DispatcherRoute {
    static void Handle(const tk::Event& e) {
        if (e.kind == tk::kEventControl) HandleControlEvent(e);
        else if (e.kind == tk::kEventMenu) HandleMenuEvent(e);
        else if (e.kind == tk::kEventDrop) HandleDropEvent(e);
    }
};

using RecordWindows = record_windows_test::RecordWindowsServed<DispatcherRoute>;
using RecordWindowsAtHome = record_windows_test::RecordWindowsAtHomeServed<DispatcherRoute>;

}  // namespace qm::dispatched_windows_test
