// Puts every global of this folder back to its start value.
#include "net/net_state.h"

#include "net/known_accounts_state.h"
#include "net/package_catalogue_state.h"
#include "net/update_check_state.h"

namespace qm {

void ResetNetState() {
    serverHosts.reset();
    transportSettings.reset();
    aiServiceAccess.reset();
    transportBuffers.reset();
    signInState.reset();
    sessionFolders.reset();
    knownAccountsState.reset();
    supportLinks.reset();
    pageOpener.reset();
    knownAccounts.reset();
    packageCatalogue.reset();
    versionLists.reset();
    versionCompareMemo.reset();
}

}  // namespace qm
