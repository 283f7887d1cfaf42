#pragma once

// Start-up wiring of the format tag commands and the statement list: the call-table entries, hooks and event routes that reach them.

namespace qm {

void InstallFormatTagHooks();

}  // namespace qm
