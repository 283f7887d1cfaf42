// Puts every global of this folder back to its start value.
#include "app/app_state.h"

#include "app/inactivity_state.h"

namespace qm {

void ResetAppState() {
    startupMessages.reset();
    eventGlobals.reset();
    loginState.reset();
    idleWorkState.reset();
    slateState.reset();
    inactivityState.reset();
}

}  // namespace qm
