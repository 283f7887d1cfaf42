#pragma once

// Start-up wiring of Text to Word and the RTF template merge.

namespace qm {

void InstallWordExportHooks();

}  // namespace qm
