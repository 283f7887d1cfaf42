#include "app/spelling_hooks.h"

#include "app/support_links.h"
#include "editor/spellchecker_state.h"
#include "editor/spellchecker_window.h"
#include "editor/statement_list_drawing.h"
#include "handlers/dispatch_tables.h"
#include "ui/main_window_state.h"

namespace qm {

void InstallSpellingHooks() {
    // The statement list drawn for the open pupil (pointer events reach
    // DrawStatementList through the statement list canvas's handler).
    mainWindowHooks.drawStatementList = [] { DrawStatementList(0); };

    // The Spellchecker window: its block of controls, its Help button.
    spellcheckerHooks.openHelpTopic = OpenHelpTopic;
    SetControlRow(kSpellWordField, kCheckAllListedButton, [](const tk::Event& event) { HandleSpellcheckerControl(event); });
}

}  // namespace qm
