#pragma once

// Start-up wiring of the statement list drawing, the editor's spelling operations and the Spellchecker window: the
// call-table entries, hooks and event routes that reach them.

namespace qm {

void InstallSpellingHooks();

}  // namespace qm
