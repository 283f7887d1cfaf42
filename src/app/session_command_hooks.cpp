#include "app/session_command_hooks.h"

namespace qm {

void InstallSessionCommandHooks() {}

}  // namespace qm
