// Puts every global of this folder back to its start value.
#include "app/state.h"

#include "app/main_window_calls.h"

namespace qm {

void ResetAppState() {
    mainWindowCalls.reset();
    startupMessages.reset();
    eventGlobals.reset();
    loginState.reset();
    supportLinks.reset();
    idleWorkState.reset();
}

}  // namespace qm
