#include "handlers/bank_choosers.h"

#include <QString>

#include "core/resource_pack.h"
#include "editor/statement_list.h"
#include "model/session_state.h"
#include "model/statement_banks.h"
#include "net/net_state.h"
#include "sync/sync_state.h"
#include "text/favourites.h"
#include "toolkit/controls.h"
#include "ui/bank_combos.h"
#include "ui/main_window_controls.h"

namespace qm {

void RefillBankChoosers() {
    FillBankCombos(QString(), -1);
    if (tk::GetState(kBankCombo) == 0) {
        tk::SetState(kFavouritesToggle, 1);
        for (const int view : {kCurriculumToggle, kGeneralToggle, kStatementSearchButton}) tk::SetState(view, 0);
        ToggleFavourite(teacherLists.favouritesText, QStringLiteral("- - -"), 0, QString(), 1);
    } else {
        ListStatements(QString(), QString());
    }
}

void ReloadBankCatalogue() {
    BuildCatalogues(BankSources{ProgramPack(), sessionFolders.statementsFolder, signInState.hebrewEnabled});
    RefillBankChoosers();
}

}  // namespace qm
