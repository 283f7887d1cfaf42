#include "app/dispatch_hooks.h"

namespace qm {

void InstallDispatchHooks() {}

}  // namespace qm
