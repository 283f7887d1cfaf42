#include "handlers/session_commands.h"

namespace qm {

void HandleSessionCommand(const tk::Event&) {}

}  // namespace qm
