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

namespace {

void ShowFavourites() {
    tk::SetState(kFavouritesToggle, 1);
    for (const int view : {kCurriculumToggle, kGeneralToggle, kStatementSearchButton}) tk::SetState(view, 0);
    ToggleFavourite(teacherLists.favouritesText, QStringLiteral("- - -"), 0, QString(), 1);
}

}  // namespace

void RefillBankChoosers() {
    FillBankCombos(QString(), -1);
    if (tk::GetState(kBankCombo) == 0) ShowFavourites();
    else ListStatements(QString(), QString());
}

void ReloadBankCatalogue() {
    const bool bankShown = tk::GetState(kBankCombo) > 0;
    BuildCatalogues(BankSources{ProgramPack(), sessionFolders.statementsFolder, signInState.hebrewEnabled});
    FillBankCombos(QString(), -1);
    // The teacher's view stays; only a bank that went away gives way to the
    // favourites, and a bank still shown is read again, as its file may be new.
    if (tk::GetState(kBankCombo) == 0) {
        if (bankShown) ShowFavourites();
    } else if ((tk::GetState(kFavouritesToggle) & 1) == 0) {
        ListStatements(QString(), QString());
    }
}

}  // namespace qm
