#include "app/context_menu_hooks.h"

namespace qm {

void InstallContextMenuHooks() {}

}  // namespace qm
