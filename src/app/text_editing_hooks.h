#pragma once

// Start-up wiring of the text editing commands.

namespace qm {

void InstallTextEditingHooks();

}  // namespace qm
