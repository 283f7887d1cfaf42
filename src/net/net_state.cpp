// Puts every global of this folder back to its start value.
#include "net/net_state.h"


namespace qm {

void ResetNetState() {
    serverHosts.reset();
    transportSettings.reset();
    aiServiceAccess.reset();
    transportBuffers.reset();
    serverRequestState.reset();
    signInState.reset();
    sessionFolders.reset();
    knownAccountsState.reset();
    supportLinks.reset();
}

}  // namespace qm
