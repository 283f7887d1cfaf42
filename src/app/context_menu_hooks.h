#pragma once

// Start-up wiring of the page canvas's context menus and the AI action menu: the call-table entries, hooks and event routes that reach them.

namespace qm {

void InstallContextMenuHooks();

}  // namespace qm
