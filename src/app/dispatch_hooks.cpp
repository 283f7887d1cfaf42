#include "app/dispatch_hooks.h"

namespace qm {

void InstallDispatchHooks() {
    // The dispatcher's built-in rows reach the handlers below the app, and the
    // other install functions have set their own rows by now; InstallEventRoutes
    // then points the main loop at it. Uploads of dropped images wait for
    // AddImagesOnline (dispatchHooks.addImagesOnline): until it lands a drop on
    // the pupil side does nothing.
}

}  // namespace qm
