#include "app/editing_hooks.h"

namespace qm {

void InstallEditingHooks() {}

}  // namespace qm
