#pragma once

// Start-up wiring of paragraph saving and paragraph backups: the call-table entries, hooks and event routes that reach them.

namespace qm {

void InstallParagraphSavingHooks();

}  // namespace qm
