#include "app/grid_hooks.h"

namespace qm {

void InstallGridHooks() {}

}  // namespace qm
