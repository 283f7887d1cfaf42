/*
 * Connects the canvas mouse, the main window and the statement list hooks to the procedures that
 * list statements, and gives those hooks their access to the state of switches. It only assigns
 * entries; the work happens when one is called.
 */
#include "app/format_tag_hooks.h"

#include <QString>

#include "app/main_window_calls.h"
#include "editor/canvas_mouse_state.h"
#include "editor/statement_list.h"
#include "text/favourites_state.h"
#include "toolkit/controls.h"
#include "ui/main_window_state.h"
#include "ui/window_state.h"

namespace qm {

void InstallFormatTagHooks() {
    // The format commands 204-208 and 295-300 and the view switches are rows
    // of the dispatcher's table.
    canvasMouseHooks.showBankStatements = [](const QString& bank, int reload, const QString& heading,
                                             int favourites) { ShowBankStatements(bank, reload, heading, favourites); };
    // No bank, no heading and no reload are asked for.
    mainWindowCalls.listSearchResults = [] { ListStatements(QString(), 0, QString(), 1, 0); };
    mainWindowCalls.setStatementSelect = SetStatementSelect;
    mainWindowHooks.headingGroup = HeadingGroupOfTab;

    statementListHooks.listStatements = [](const QString& bank, int reload, const QString& heading, int select,
                                           int flag) { ListStatements(bank, reload, heading, select, flag); };
    // Only the lowest bit counts: a state of 3 reads as 1, and 2 reads as 0.
    statementListHooks.switchState = [](int control) { return tk::GetState(control) & 1; };
    statementListHooks.setSwitchState = [](int control, int state) { tk::SetState(control, state); };
}

}  // namespace qm
