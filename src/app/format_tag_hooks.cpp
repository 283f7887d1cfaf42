#include "app/format_tag_hooks.h"

#include <QString>

#include <utility>

#include "app/event_routes.h"
#include "app/main_window_calls.h"
#include "editor/canvas_mouse_state.h"
#include "editor/statement_list.h"
#include "text/favourites_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/window_state.h"

namespace qm {

namespace {

// The view switches' clicks: the view each stands for, kept as the setting.
bool HandleViewSwitch(const tk::Event& event) {
    if (event.kind != tk::kEventControl || event.window != kMainWindow || event.subtype != tk::kSubClick) return false;
    int mode = -1;
    switch (event.control) {
    case kFavouritesToggle: mode = 0; break;
    case kCurriculumToggle: mode = 1; break;
    case kGeneralToggle: mode = 2; break;
    default: return false;
    }
    SetStatementSelect(mode, 1);
    return true;
}

}  // namespace

void InstallFormatTagHooks() {
    // The format commands 204-208 and 295-300 are rows of the dispatcher's table.
    canvasMouseHooks.showBankStatements = [](const QString& bank, int reload, const QString& heading,
                                             int favourites) { ShowBankStatements(bank, reload, heading, favourites); };
    mainWindowCalls.listSearchResults = [] { ListStatements(QString(), 0, QString(), 1, 0); };
    mainWindowCalls.setStatementSelect = SetStatementSelect;
    // The history is written once, when the main window is left.
    mainWindowCalls.leaveMainWindow = [previous = std::move(mainWindowCalls.leaveMainWindow)] {
        SaveSearchHistory();
        if (previous) previous();
    };
    mainWindowHooks.headingGroup = HeadingGroupOfTab;
    AddControlRoute(HandleViewSwitch);

    statementListHooks.listStatements = [](const QString& bank, int reload, const QString& heading, int select,
                                           int flag) { ListStatements(bank, reload, heading, select, flag); };
    statementListHooks.switchState = [](int control) { return tk::GetState(control) & 1; };
    statementListHooks.setSwitchState = [](int control, int state) { tk::SetState(control, state); };
}

}  // namespace qm
