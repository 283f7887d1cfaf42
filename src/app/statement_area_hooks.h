#pragma once

// Start-up wiring of the group bar and the statement-bank area: the call-table entries and hooks that reach them.

namespace qm {

void InstallStatementAreaHooks();

}  // namespace qm
