#include "app/output_command_hooks.h"

namespace qm {

void InstallOutputCommandHooks() {}

}  // namespace qm
