/*
 * Carries out the menu commands of the main loop. HandleMainMenuEvent stores the menu number and
 * renews the inactivity deadline before it picks a command, so numbers passed on to
 * HandleMenuEvent get both as well. The commands work on the main window's controls and on
 * editorChoices.
 */
#include "app/slate_window.h"
#include "app/main_menu_commands.h"

#include "app/app_state.h"
#include "app/main_loop.h"
#include "core/text_utilities.h"
#include "editor/batchscribe.h"
#include "editor/editor_area.h"
#include "editor/editor_panes.h"
#include "editor/statement_list.h"
#include "handlers/event_dispatch.h"
#include "model/editor_choices_state.h"
#include "toolkit/clipboard.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/window_state.h"

namespace qm {

void HandleMainMenuEvent(const tk::Event& event) {
    eventGlobals.eventMenuNumber = event.menu;
    RenewInactivityDeadline();
    switch (event.menu) {
    case kSlateCommand:
        ShowSlate(1, kMainWindow);
        break;
    case kFullPageCommand:
        FullPageCommand();
        break;
    case kSearchReturnCommand:
        SearchByReturnKey();
        break;
    case kBatchscribeCommand:
        SwitchBatchscribe();
        break;
    default:
        HandleMenuEvent(event);
        break;
    }
}

void FullPageCommand() {
    const int normal = tk::InnerHeight(kMainWindow) - kStatementAreaReserve;
    const int position = tk::GetState(kStatementSplitter);
    // With an inner height of 700, normal is 410. A splitter at 690 goes back to 410; one at 410,
    // or dragged higher to 300, goes to its full height.
    tk::SetState(kStatementSplitter, position > normal ? normal : tk::ControlHeight(kStatementSplitter));
    ArrangeStudentArea();
    ArrangeEditorArea(1);
    GoToSubjectText(editorChoices.lastSubject);
    ArrangeBankArea();
    ArrangeStatementArea();
}

void SearchByReturnKey() {
    // Stored before the test, so an empty search also clears the former text.
    editorChoices.statementSearchText = TrimSpaces(tk::GetText(kStatementSearchField));
    if (editorChoices.statementSearchText.isEmpty()) {
        tk::Beep();
        return;
    }
    tk::SetState(kStatementSearchButton, 1);
    // The other three views are switched off by hand, so that Search alone stays pressed.
    tk::SetState(kCurriculumToggle, 0);
    tk::SetState(kGeneralToggle, 0);
    tk::SetState(kFavouritesToggle, 0);
    ListStatements(QString(), QString());
}

}  // namespace qm
